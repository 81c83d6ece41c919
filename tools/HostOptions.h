#pragma once

#include <juce_core/juce_core.h>

namespace dravikhost
{
// The command line of dravik-host. Zero or empty means "not given"; the commands fill in their own defaults.
struct HostOptions
{
    juce::String command; // "info" or "render"
    juce::String bundlePath;

    juce::String inputFile;   // --in
    juce::String signal;      // --signal: sine, impulse or noise
    double frequency = 440.0; // --freq, Hz, of the sine
    float level = 0.5f;       // --level, peak of the generated signal
    double seconds = 0.0;
    double sampleRate = 0.0;
    int channelsIn = 0;
    int channelsOut = 0;
    int blockSize = 512;
    bool varyBlocks = false;
    juce::String outputFile;
    int bitsPerSample = 32; // 32 is float, 24 is integer PCM

    juce::StringArray settings; // "Name=value", the value as the parameter's text or a number in its units
    juce::String loadStateFile;
    juce::String saveStateFile;
};

// The largest block the plug-in takes.
constexpr int maximumBlockSize = 16384;

juce::String getUsage();

// Fills options from the arguments (without the program name); returns an error text, empty on success.
juce::String parseHostOptions (const juce::StringArray& arguments, HostOptions& options);
} // namespace dravikhost
