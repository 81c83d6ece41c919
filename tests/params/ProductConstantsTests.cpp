/*
 * Checks the preset root composed for each platform and the default preset path built from that
 * root, then compares the product constants with the plug-in macros of the JUCE build.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ProductConstants.h"

using namespace marrowick;

TEST (ProductConstants, ComposeEachPlatformsPresetRoot)
{
    struct Case
    {
        PresetPlatform platform;
        juce::String root;
        juce::String defaultPreset;
    };
    // The Linux cases have no literal root: both expected paths start with the folder reported at
    // run time.
    const juce::String dataFolder (getLinuxDataFolder());

    const Case cases[] {
        { PresetPlatform::Windows, "C:/Program Files/Common Files/Marrowick/Dravik/Presets",
          "C:/Program Files/Common Files/Marrowick/Dravik/Presets/Factory/Default.mwk" },
        { PresetPlatform::MacOS, "/Library/Audio/Presets/Marrowick/Dravik",
          "/Library/Audio/Presets/Marrowick/Dravik/Factory/Default.mwk" },
        { PresetPlatform::Linux, dataFolder + "/Marrowick/Dravik",
          dataFolder + "/Marrowick/Dravik/Factory/Default.mwk" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.root);
        const auto root = composeProductPresetPath (c.platform, "Marrowick", "Dravik");
        EXPECT_EQ (root, c.root);
        EXPECT_EQ (composeDefaultPresetPath (root), c.defaultPreset);
        // Windows roots keep forward slashes too, so one form of path holds for the three
        // platforms.
        EXPECT_FALSE (root.containsChar ('\\'));
    }
}

// Presets carry these texts, and the preset folders are named after them: they must name the plug-in itself.
TEST (ProductConstants, NameTheMakerProductAndVersionOfThePlugIn)
{
    EXPECT_EQ (kManufacturer, JucePlugin_Manufacturer);
    EXPECT_EQ (kProductName, JucePlugin_Name);
    EXPECT_EQ (kProductVersion, JucePlugin_VersionString);
}
