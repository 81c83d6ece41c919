#include <gtest/gtest.h>

#include "params/PreferenceManager.h"

#include <cstdlib>
#include <memory>

using marrowick::PreferenceManager;

namespace
{
// JUCE places the user's settings file of these options at ~/Marrowick/Dravik/Dravik.settings on Linux, with "~"
// read from HOME each time a settings file is opened (juce_PropertiesFile.cpp, getDefaultFile, and
// juce_linux_Files.cpp, userHomeDirectory). Each test points HOME at a folder of its own before its first
// PreferenceManager opens the settings; XDG_CONFIG_HOME goes there too, although JUCE 7.0.5 does not read it for
// settings files. The all-users file (/var/Marrowick/Dravik/Dravik.settings) cannot be moved, so its fallback is
// not tested here.
class PreferenceStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (auto* home = std::getenv ("HOME"))
            savedHome = home;

        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("dravik-home-" + juce::Uuid().toString());
        ASSERT_TRUE (home.createDirectory());
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        settingsFile = home.getChildFile ("Marrowick/Dravik/Dravik.settings");
    }

    void TearDown() override
    {
        home.deleteRecursively();
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    // The text stored under the key in the settings file on disk, or a marker when there is none.
    juce::String storedText (const juce::String& key)
    {
        auto xml = juce::parseXML (settingsFile);
        if (xml == nullptr || xml->getTagName() != "PROPERTIES")
            return "<no settings>";

        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");

        return "<no key>";
    }

    juce::String savedHome;
    juce::File home, settingsFile;
};
} // namespace

TEST_F (PreferenceStore, FirstUseGivesTheDefaultAndTheFirstChangeCreatesTheFile)
{
    {
        PreferenceManager preferences;
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.0);
        EXPECT_FALSE (settingsFile.getParentDirectory().exists());

        // On disk before the call returns, without waiting for JUCE's delayed save.
        preferences.setPreference ("EditorScale", 1.4);
        EXPECT_EQ (storedText ("EditorScale").getDoubleValue(), 1.4);
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.4);
    }

    PreferenceManager later;
    EXPECT_EQ (later.getPreference ("EditorScale", 1.0), 1.4);
}

TEST_F (PreferenceStore, KeysDifferByCase)
{
    PreferenceManager preferences;
    preferences.setPreference ("EditorScale", 1.2);
    EXPECT_EQ (preferences.getPreference ("editorscale", 1.0), 1.0);
    EXPECT_EQ (storedText ("editorscale"), "<no key>");
}

TEST_F (PreferenceStore, SettingTheStoredValueWritesNothing)
{
    PreferenceManager preferences;
    preferences.setPreference ("EditorScale", 1.2);
    ASSERT_TRUE (settingsFile.deleteFile());

    preferences.setPreference ("EditorScale", 1.2);
    EXPECT_FALSE (settingsFile.exists());

    preferences.setPreference ("EditorScale", 1.6);
    EXPECT_EQ (storedText ("EditorScale").getDoubleValue(), 1.6);
}

TEST_F (PreferenceStore, StoredTextThatIsNoNumberReadsAsZero)
{
    settingsFile.create();
    settingsFile.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"EditorScale\" val=\"wide\"/>"
                                  "</PROPERTIES>\n");
    PreferenceManager preferences;
    EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 0.0);
}

TEST_F (PreferenceStore, GarbageFileGivesTheDefaultAndStaysAsItIs)
{
    settingsFile.create();
    settingsFile.replaceWithText ("not a settings file");

    {
        PreferenceManager preferences;
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.0);
        preferences.setPreference ("EditorScale", 1.6);
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.0);
    }

    EXPECT_EQ (settingsFile.loadFileAsString(), "not a settings file");
}

TEST_F (PreferenceStore, FailedWriteIsRetriedWhenTheStoreIsDestroyed)
{
    // A file where the settings folder belongs makes the write fail.
    const auto blocker = settingsFile.getParentDirectory();
    blocker.getParentDirectory().createDirectory();
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    {
        PreferenceManager preferences;
        preferences.setPreference ("EditorScale", 1.8);
        EXPECT_EQ (preferences.getPreference ("EditorScale", 1.0), 1.8);

        ASSERT_TRUE (blocker.deleteFile());
        EXPECT_FALSE (settingsFile.exists());
    }

    EXPECT_EQ (storedText ("EditorScale").getDoubleValue(), 1.8);
}

TEST_F (PreferenceStore, InstancesReadOnceAndTheLastWriteWins)
{
    PreferenceManager first, second;
    EXPECT_EQ (first.getPreference ("EditorScale", 1.0), 1.0);

    second.setPreference ("EditorScale", 1.6);
    EXPECT_EQ (first.getPreference ("EditorScale", 1.0), 1.0);

    first.setPreference ("EditorScale", 1.2);
    EXPECT_EQ (storedText ("EditorScale").getDoubleValue(), 1.2);
}
