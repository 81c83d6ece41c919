#include "tools/EditorSnapshot.h"

#include "tools/PluginLoader.h"
#include "tools/WindowGrab.h"

#include <iostream>
#include <memory>

namespace dravikhost
{
namespace
{
bool isOfOneColour (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                return false;

    return true;
}

// Runs the message loop for a while and meanwhile feeds the plug-in silence at the pace of real time, so the
// editor's display has a modulation signal to show.
void playSilence (juce::AudioProcessor& processor, int milliseconds)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());

    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double samplesPlayed = 0.0;

    for (;;)
    {
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if (elapsed >= milliseconds)
            break;

        for (; samplesPlayed + blockSize <= elapsed * sampleRate / 1000.0; samplesPlayed += blockSize)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    processor.releaseResources();
}
} // namespace

juce::String snapshotEditor (juce::AudioProcessor& processor, const juce::String& pngFile, int waitMilliseconds)
{
    prepareWindowGrab();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in has no editor";

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    playSilence (processor, waitMilliseconds);

    auto* peer = editor->getPeer();

    if (peer == nullptr)
        return "the editor has no window";

    // Under X11, what JUCE paints before the server has mapped the window is lost, and JUCE handles the Expose that
    // follows only once more X events arrive, so on a loaded machine parts of the window can stay unpainted: the
    // whole editor is painted again before each read, and a window of one colour is read again a little later.
    juce::String error;
    auto* const window = peer->getNativeHandle();
    const auto paintAndGrab = [&] {
        editor->repaint();
        peer->performAnyPendingRepaintsNow();
        return grabWindow (window, error);
    };
    auto image = paintAndGrab();

    for (int retries = 0; error.isEmpty() && isOfOneColour (image) && retries < 100; ++retries)
    {
        playSilence (processor, 100);
        image = paintAndGrab();
    }

    if (error.isNotEmpty())
        return error;

    std::cout << "editor: " << editor->getWidth() << " x " << editor->getHeight() << std::endl;
    std::cout << "window: " << image.getWidth() << " x " << image.getHeight() << std::endl;

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (pngFile));
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return "could not write " + file.getFullPathName();

    std::cout << "png: " << file.getFullPathName() << std::endl;
    return {};
}

int runEditorCommand (const juce::StringArray& arguments)
{
    juce::String pngFile;
    int waitMilliseconds = 500;
    bool valid = arguments.size() >= 2 && arguments.size() % 2 == 0;

    for (int i = 2; valid && i < arguments.size(); i += 2)
    {
        const auto& value = arguments[i + 1];

        if (arguments[i] == "--png" && value.isNotEmpty())
            pngFile = value;
        else if (arguments[i] == "--wait-ms" && value.containsOnly ("0123456789") && value.isNotEmpty())
            waitMilliseconds = value.getIntValue();
        else
            valid = false;
    }

    if (! valid || pngFile.isEmpty())
    {
        std::cerr << "usage: dravik-host editor <bundle> --png <file> [--wait-ms N]" << std::endl;
        return 2;
    }

    juce::VST3PluginFormat format;
    LoadedPlugin plugin;
    auto error = loadPlugin (format, arguments[1], plugin);

    if (error.isEmpty())
        error = snapshotEditor (*plugin.instance, pngFile, waitMilliseconds);

    if (error.isNotEmpty())
    {
        std::cerr << "dravik-host: " << error << std::endl;
        return 1;
    }

    return 0;
}
} // namespace dravikhost
