#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
// The parameter whose name is exactly this, or null.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name);

// Applies "Name=value", the value read by the plug-in's own text-to-value call; returns an error text, empty on
// success.
juce::String setParameter (juce::AudioProcessor& processor, const juce::String& setting);

// One line per parameter: value <index>: <name> = "<text>" (normalised <value>)
void printParameterValues (juce::AudioProcessor& processor);
} // namespace dravikhost
