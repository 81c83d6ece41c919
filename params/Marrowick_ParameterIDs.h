#pragma once

#include <juce_core/juce_core.h>

// Each ID is also the parameter's display name and the key under which states and presets store its value.
namespace marrowick
{
const juce::String kParameter_Speed { "Speed" };
const juce::String kParameter_Wow { "Wow" };
const juce::String kParameter_Flutter { "Flutter" };
const juce::String kParameter_Scrape { "Scrape" };
const juce::String kParameter_Stereo { "Stereo" };
const juce::String kParameter_Feedback { "Feedback" };
const juce::String kParameter_Crosstalk { "Crosstalk" };
const juce::String kParameter_Mix { "Mix" };
} // namespace marrowick
