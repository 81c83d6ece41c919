/*
 * Fallback for platforms without window capture: every grab fails with an error text.
 */
#include "tools/WindowGrab.h"

namespace dravikhost
{
void prepareWindowGrab() {}

juce::Image grabWindow (void*, juce::String& error)
{
    error = "reading a window's pixels is not supported on this platform";
    return {};
}
} // namespace dravikhost
