#pragma once

// Runs JUCE's message loop on the calling (message) thread for about this long: timers fire, asynchronous
// updates and window events are delivered. The shipped plug-in permits no modal loop, so the tests cannot use
// MessageManager::runDispatchLoopUntil.
void runMessageLoop (int milliseconds);
