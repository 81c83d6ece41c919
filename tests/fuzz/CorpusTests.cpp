#include <gtest/gtest.h>

#include "tests/JuceAssertions.h"
#include "tests/fuzz/InstanceChecks.h"

#include <vector>

// The inputs that the fuzzers found interesting, replayed in every build.
namespace
{
std::vector<juce::File> corpus (const char* folder)
{
    auto files = juce::File (DRAVIK_FUZZ_CORPUS).getChildFile (folder).findChildFiles (juce::File::findFiles, false);
    files.sort();
    return { files.begin(), files.end() };
}

void ignoreWarning (const juce::String&, const juce::String&) {}
} // namespace

TEST (FuzzCorpus, StateBlocksLeaveAWorkingInstance)
{
    const auto files = corpus ("state");
    ASSERT_FALSE (files.empty());

    for (auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));

        // JUCE flags a cut text (its parser steps past the end, onto the store's padding) and text inside the
        // parameter tree, both of which the store must survive
        MarrowickTemplateAudioProcessor processor;
        allowingJuceAssertionsFrom ({ "juce_CharPointer_UTF8.h", "juce_ValueTree.cpp" },
                                    [&] { processor.setStateInformation (data.getData(), (int) data.getSize()); });
        EXPECT_EQ (findFaultInInstance (processor), "");
        EXPECT_EQ (findFaultInStateRoundTrip (processor), "");
    }
}

TEST (FuzzCorpus, PresetFilesLeaveAWorkingInstance)
{
    const auto files = corpus ("preset");
    ASSERT_FALSE (files.empty());
    marrowick::PresetManager::warningBox = ignoreWarning;

    for (auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        MarrowickTemplateAudioProcessor processor;
        processor.getPresetManager().loadPreset (file);
        EXPECT_EQ (findFaultInInstance (processor), "");
    }
}
