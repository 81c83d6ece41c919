#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
// Hands the file's bytes to setStateInformation; returns an error text, empty on success.
juce::String loadState (juce::AudioProcessor& processor, const juce::String& path);

// Writes the bytes of getStateInformation to the file; returns an error text, empty on success.
juce::String saveState (juce::AudioProcessor& processor, const juce::String& path);
} // namespace dravikhost
