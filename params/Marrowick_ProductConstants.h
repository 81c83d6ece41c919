#pragma once

#include "params/Marrowick_PresetPaths.h"

// Every file that includes this header builds its own copy of these, in this order, so the two paths never
// depend on the initialisation order of other files.
namespace marrowick
{
const juce::String kManufacturer { "Marrowick" };
const juce::String kProductName { "Dravik" };
const juce::String kProductVersion { "1.0.2" };
const juce::String kPresetExtension { "*.mwk" };
const juce::String kProductPresetPath { composeProductPresetPath (kPresetPlatform, kManufacturer, kProductName) };
const juce::String kDefaultPresetPath { composeDefaultPresetPath (kProductPresetPath) };
} // namespace marrowick
