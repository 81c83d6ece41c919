#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Loads the first plug-in of a VST3 bundle; returns an error text, empty on success.
juce::String loadPlugin (juce::VST3PluginFormat& format, const juce::String& bundlePath, LoadedPlugin& plugin);
} // namespace dravikhost
