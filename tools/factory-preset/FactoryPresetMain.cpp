#include "processor/PluginProcessor.h"

#include <iostream>

// Writes the factory preset Default.mwk at build time: a new processor's parameters, saved by its preset store,
// so the installed file always holds the current defaults in the current preset format.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: dravik-factory-preset <file>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    // A build has no one to show a box to.
    marrowick::PresetManager::warningBox = [] (const juce::String&, const juce::String& message) {
        std::cerr << "dravik-factory-preset: " << message << "\n";
    };

    MarrowickTemplateAudioProcessor processor;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    file.getParentDirectory().createDirectory();
    processor.getPresetManager().savePreset (file);

    if (processor.getPresetManager().getPresetPath() != file.getFullPathName())
        return 1;

    return 0;
}
