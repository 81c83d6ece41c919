#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
// dravik-host editor <bundle> --png <file> [--wait-ms N]: loads the bundle, opens the plug-in's editor in a window
// of its own on the X display, lets the message loop (and with it the editor's timers) run for N milliseconds
// (default 500) while feeding the plug-in silence in real time, then writes what the display shows of the window to a PNG file. Prints the editor's and the
// window's size and the file. Returns the process's exit code: 2 for a bad command line, 1 for a failure.
int runEditorCommand (const juce::StringArray& arguments);

juce::String snapshotEditor (juce::AudioProcessor& processor, const juce::String& pngFile, int waitMilliseconds);
} // namespace dravikhost
