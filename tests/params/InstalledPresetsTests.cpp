/*
 * Checks, on a preset root that is really installed, what one user of a shared machine can do:
 * save a preset of their own and step through those of others, but not replace or remove them, nor
 * write beside the factory preset. Each test drives the preset store of a fresh processor, then
 * compares the path it reports, the files on disk and the recorded warnings. The files outlive a
 * test: the stepping test expects both users' presets to exist already, and the saving test is
 * what creates the one of the current user.
 */
#include <gtest/gtest.h>

#include "editor/PresetController.h"
#include "processor/PluginProcessor.h"

#include <vector>

// Run by SharedUserFolder.sh, once for each user of the machine that it plays, on a preset root that it installed
// with cmake --install: DRAVIK_PRESET_ROOT is that root, DRAVIK_PRESET_NAME the preset of the user who runs, and
// DRAVIK_OTHER_PRESET_NAME that of another user.
using namespace marrowick;

namespace
{
struct Warning
{
    juce::String title, message;
};
// At namespace scope so that the free function recordWarning can reach it; SetUp empties it, so a
// test counts its own warnings alone.
std::vector<Warning> warnings;

void recordWarning (const juce::String& title, const juce::String& message)
{
    warnings.push_back ({ title, message });
}

// An unset variable gives an empty string; for the root that makes a file that is no directory,
// which SetUp catches.
juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

class InstalledPresets : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so nothing is saved or deleted
    // relative to a missing root.
    void SetUp() override
    {
        ASSERT_TRUE (root.isDirectory()) << "DRAVIK_PRESET_ROOT names no folder; SharedUserFolder.sh runs these";
        warnings.clear();
        PresetManager::warningBox = recordWarning;
    }

    PresetManager& store() { return processor.getPresetManager(); }

    juce::String firstWarning() const { return warnings.empty() ? juce::String() : warnings[0].message; }

    // Must stay the first member: the three files below are built from it, and members are
    // initialised in the order of declaration.
    const juce::File root { environment ("DRAVIK_PRESET_ROOT") };
    const juce::File factoryDefault { root.getChildFile ("Factory/Default.mwk") };
    const juce::File mine { root.getChildFile ("User").getChildFile (environment ("DRAVIK_PRESET_NAME") + ".mwk") };
    const juce::File other { root.getChildFile ("User").getChildFile (environment ("DRAVIK_OTHER_PRESET_NAME")
                                                                      + ".mwk") };
    MarrowickTemplateAudioProcessor processor;
};
} // namespace

// As in the preset bar: the factory preset loads, and the save dialog then proposes the User folder beside it.
TEST_F (InstalledPresets, SavesIntoTheUserFolder)
{
    store().loadPreset (factoryDefault);
    ASSERT_EQ (store().getPresetPath(), factoryDefault.getFullPathName()) << "the factory preset does not load";

    // Just the folder of the proposal is compared; the save below goes to the user's own file
    // name.
    const juce::File proposed (PresetController::moveFromFactoryToUser (store().getPresetPath(),
                                                                        juce::File::getSeparatorChar()));
    ASSERT_EQ (proposed.getParentDirectory(), mine.getParentDirectory());

    store().savePreset (mine);
    EXPECT_TRUE (warnings.empty()) << firstWarning();
    EXPECT_EQ (store().getPresetPath(), mine.getFullPathName());
    EXPECT_TRUE (mine.existsAsFile());
}

TEST_F (InstalledPresets, StepsThroughEveryUsersPresets)
{
    ASSERT_TRUE (mine.existsAsFile());
    ASSERT_TRUE (other.existsAsFile());
    store().setPresetPath (mine.getFullPathName());

    // Two presets in the folder: either step goes to the other one.
    const std::vector<juce::File> steps { other, mine, other, mine };

    // From mine, two steps forward give other and mine again, and two steps back give the same; a
    // third preset in the folder would break this.
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (i);
        i < 2 ? store().loadNextPreset() : store().loadPreviousPreset();
        EXPECT_EQ (store().getPresetPath(), steps[i].getFullPathName());
    }

    EXPECT_TRUE (warnings.empty()) << firstWarning();
}

TEST_F (InstalledPresets, LeavesAnotherUsersPresetAlone)
{
    juce::MemoryBlock before;
    ASSERT_TRUE (other.loadFileAsData (before));
    store().setPresetPath (mine.getFullPathName());

    // On POSIX the folder's permissions and its sticky bit decide on deleting and renaming, so
    // these two calls test the folder, and the save below tests replacing the file.
    EXPECT_FALSE (other.deleteFile());
    EXPECT_FALSE (other.moveFileTo (other.getSiblingFile ("Taken.mwk")));

    store().savePreset (other);
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Marrowick Dravik");
    EXPECT_EQ (warnings[0].message, "Unable to save preset \"" + other.getFileNameWithoutExtension()
                                        + "\": a file named \"" + other.getFileName()
                                        + "\" is already there and may not be replaced.");
    EXPECT_EQ (store().getPresetPath(), mine.getFullPathName());

    juce::MemoryBlock after;
    ASSERT_TRUE (other.loadFileAsData (after));
    EXPECT_EQ (after, before);
    // The two presets and nothing else: no renamed copy and no temporary file of the failed save.
    EXPECT_EQ (mine.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}

TEST_F (InstalledPresets, CannotWriteToTheFactoryFolder)
{
    const auto factory = factoryDefault.getParentDirectory();
    store().setPresetPath (mine.getFullPathName());

    EXPECT_FALSE (factoryDefault.deleteFile());

    // The name is not taken in that folder, so the refusal concerns the folder and not an existing
    // file.
    store().savePreset (factory.getChildFile (mine.getFileName()));
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].message, "Unable to save preset \"" + mine.getFileNameWithoutExtension()
                                        + "\": you are not allowed to write to the folder \""
                                        + factory.getFullPathName() + "\".");
    EXPECT_EQ (store().getPresetPath(), mine.getFullPathName());
    EXPECT_EQ (factory.findChildFiles (juce::File::findFilesAndDirectories, false),
               juce::Array<juce::File> { factoryDefault });
}
