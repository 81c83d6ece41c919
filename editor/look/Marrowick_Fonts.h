#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fonts, all from the one embedded typeface, built when the library is loaded. Heights are in
// points, which JUCE converts through the typeface's metrics.
namespace marrowick::Fonts
{
extern const juce::Typeface::Ptr typeface;

extern const juce::Font base;   // JUCE's default height of 14 font units
extern const juce::Font bigger; // 12 pt
extern const juce::Font label;  // 10 pt
extern const juce::Font toggle; // 13 pt
extern const juce::Font title;  // 13 pt
extern const juce::Font time;   // 14 pt
extern const juce::Font group;  // 16 pt
} // namespace marrowick::Fonts
