#pragma once

#include <juce_core/juce_core.h>

namespace marrowick
{
enum class PresetPlatform
{
    Windows,
    MacOS,
    Linux
};

#if JUCE_WINDOWS
constexpr PresetPlatform kPresetPlatform = PresetPlatform::Windows;
#elif JUCE_MAC
constexpr PresetPlatform kPresetPlatform = PresetPlatform::MacOS;
#else
constexpr PresetPlatform kPresetPlatform = PresetPlatform::Linux;
#endif

// The folder that holds the system-wide data of installed programs on Linux, fixed when the project is configured
// (Marrowick_DataFolder.cpp, alone in its file so that the tests can link a temporary folder in its place).
const char* getLinuxDataFolder();

// The product's preset root, joined with forward slashes on every platform (not in the native form of
// juce::File paths on Windows).
inline juce::String composeProductPresetPath (PresetPlatform platform,
                                              const juce::String& manufacturer,
                                              const juce::String& product)
{
    switch (platform)
    {
        case PresetPlatform::Windows:
            return "C:/Program Files/Common Files/" + manufacturer + "/" + product + "/Presets";
        case PresetPlatform::MacOS:
            return "/Library/Audio/Presets/" + manufacturer + "/" + product;
        case PresetPlatform::Linux:
            break;
    }

    return juce::String (getLinuxDataFolder()) + "/" + manufacturer + "/" + product;
}

inline juce::String composeDefaultPresetPath (const juce::String& productPresetPath)
{
    return productPresetPath + "/Factory/Default.mwk";
}
} // namespace marrowick
