#include "tests/fuzz/InstanceChecks.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::File presetFile;

void ignoreWarning (const juce::String&, const juce::String&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: libFuzzer ends the process with exit(), which can run JUCE's shutdown after the static
    // list of objects that it deletes is already gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    marrowick::PresetManager::warningBox = ignoreWarning;
    presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("dravik-preset-fuzzer-" + juce::String (juce::Time::currentTimeMillis()))
                     .withFileExtension ("mwk");
    std::atexit ([] { presetFile.deleteFile(); });
    return 0;
}

// Arbitrary bytes as a preset file.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    if (! presetFile.replaceWithData (data, size))
        return 0;

    MarrowickTemplateAudioProcessor processor;
    processor.getPresetManager().loadPreset (presetFile);

    const auto fault = findFaultInInstance (processor);

    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "preset fuzzer: %s\n", fault.toRawUTF8());
        std::abort();
    }

    return 0;
}
