#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
// Opens the plug-in's editor in a window of its own on the X display, lets the message loop (and with it the
// editor's timers) run for waitMilliseconds, then writes what the display shows of the window to a PNG file.
// Prints the editor's and the window's size. Returns an error text, empty on success.
juce::String snapshotEditor (juce::AudioProcessor& processor, const juce::String& pngFile, int waitMilliseconds);
} // namespace dravikhost
