#include "tools/EditorSnapshot.h"

#include <iostream>
#include <memory>

// After JUCE: Xlib defines macros (KeyPress, Bool, None) that would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dravikhost
{
namespace
{
int lowestSetBit (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}

// Reads the window's pixels from the X server, with those of the plug-in's own window embedded inside it.
juce::Image grabWindow (::Window window, juce::String& error)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display";
        return {};
    }

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);

    auto* pixels = XGetImage (display, window, 0, 0, (unsigned int) attributes.width,
                              (unsigned int) attributes.height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
    {
        XCloseDisplay (display);
        error = "could not read the window's pixels";
        return {};
    }

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    const int redShift = lowestSetBit (pixels->red_mask);
    const int greenShift = lowestSetBit (pixels->green_mask);
    const int blueShift = lowestSetBit (pixels->blue_mask);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & pixels->red_mask) >> redShift),
                                                  (juce::uint8) ((pixel & pixels->green_mask) >> greenShift),
                                                  (juce::uint8) ((pixel & pixels->blue_mask) >> blueShift)));
        }
    }

    XDestroyImage (pixels);
    XCloseDisplay (display);
    return image;
}
} // namespace

juce::String snapshotEditor (juce::AudioProcessor& processor, const juce::String& pngFile, int waitMilliseconds)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in has no editor";

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (waitMilliseconds);

    auto* peer = editor->getPeer();

    if (peer == nullptr)
        return "the editor has no window";

    juce::String error;
    const auto image = grabWindow ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), error);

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
} // namespace dravikhost
