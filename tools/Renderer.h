#pragma once

#include "tools/HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
struct RenderInput
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

// Reads --in or generates --signal, for the length, rate and channel count the options ask for. Returns an
// error text, empty on success.
juce::String makeRenderInput (const HostOptions& options, RenderInput& input);

// Sets the main buses to mono or stereo; returns an error text when the plug-in refuses the pair.
juce::String setChannelLayout (juce::AudioProcessor& processor, int channelsIn, int channelsOut);

// Prepares the plug-in, runs the input through it block by block and writes the output to --out.
juce::String renderToFile (juce::AudioProcessor& processor, const RenderInput& input, const HostOptions& options);
} // namespace dravikhost
