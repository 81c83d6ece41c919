#include <gtest/gtest.h>

#include "params/Marrowick_ProductConstants.h"

using namespace marrowick;

TEST (ProductConstants, ComposeEachPlatformsPresetRoot)
{
    struct Case { PresetPlatform platform; const char* root; const char* defaultPreset; };

    const Case cases[] {
        { PresetPlatform::Windows, "C:/Program Files/Common Files/Marrowick/Dravik/Presets",
          "C:/Program Files/Common Files/Marrowick/Dravik/Presets/Factory/Default.mwk" },
        { PresetPlatform::MacOS, "/Library/Audio/Presets/Marrowick/Dravik",
          "/Library/Audio/Presets/Marrowick/Dravik/Factory/Default.mwk" },
        { PresetPlatform::Linux, DRAVIK_DATA_DIR "/Marrowick/Dravik",
          DRAVIK_DATA_DIR "/Marrowick/Dravik/Factory/Default.mwk" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.root);
        const auto root = composeProductPresetPath (c.platform, "Marrowick", "Dravik");
        EXPECT_EQ (root, c.root);
        EXPECT_EQ (composeDefaultPresetPath (root), c.defaultPreset);
        EXPECT_FALSE (root.containsChar ('\\'));
    }
}

TEST (ProductConstants, HoldTheProductTexts)
{
    EXPECT_EQ (kManufacturer, "Marrowick");
    EXPECT_EQ (kProductName, "Dravik");
    EXPECT_EQ (kProductVersion, "1.0.2");
    EXPECT_EQ (kPresetExtension, "*.mwk");
    EXPECT_EQ (kProductPresetPath, composeProductPresetPath (kPresetPlatform, kManufacturer, kProductName));
    EXPECT_TRUE (kDefaultPresetPath.startsWith (kProductPresetPath));
    EXPECT_TRUE (kDefaultPresetPath.endsWith ("/Factory/Default.mwk"));
    EXPECT_EQ (juce::String (DRAVIK_DATA_DIR) + "/Marrowick/Dravik", kProductPresetPath);
}
