#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dravikhost
{
// Called before the first window opens.
void prepareWindowGrab();

// Reads what the display shows of a window (a peer's native handle), the windows embedded in it included.
// Sets error and returns an invalid image on failure.
juce::Image grabWindow (void* nativeWindow, juce::String& error);
} // namespace dravikhost
