#pragma once

#include <gtest/gtest.h>

#include "tests/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// A test of the editor owns a temporary folder that stands in for the user's home, so the settings file and the
// presets it touches are its own.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs the cases side by side, so the name must not depend on which one looks first
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("dravik-editor-test-" + juce::Uuid().toDashedString());
        ASSERT_TRUE (folder.getChildFile ("home").createDirectory());

        for (auto* name : { "HOME", "XDG_CONFIG_HOME" })
        {
            savedEnvironment.set (name, juce::SystemStats::getEnvironmentVariable (name, {}));
            setenv (name, folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        }
    }

    void TearDown() override
    {
        for (auto& name : savedEnvironment.getAllKeys())
            setenv (name.toRawUTF8(), savedEnvironment[name].toRawUTF8(), 1);

        folder.deleteRecursively();
    }

    // Where the preference store keeps its file, by JUCE's rule for the store's options.
    static juce::File settingsFile()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Dravik";
        options.filenameSuffix = ".settings";
        options.folderName = "Marrowick/Dravik/";
        options.osxLibrarySubFolder = "Application Support";
        return options.getDefaultFile();
    }

    static void pump (int milliseconds)
    {
        runMessageLoop (milliseconds);
    }

    template <typename Condition>
    static bool pumpUntil (Condition condition, int timeoutMilliseconds = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            pump (10);
        }

        return true;
    }

    juce::File folder;

private:
    juce::StringPairArray savedEnvironment;
};
