#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fonts, all from the one embedded typeface. Heights are in points, which JUCE converts through the
// typeface's metrics.
//
// Nothing is built when the library is loaded and nothing is left when it is unloaded: the first Holder builds the
// typeface and the fonts, the last one releases them. Whatever reads the fonts holds one, so they exist only while
// an editor or a control does, well inside JUCE's own lifetime.
namespace marrowick::Fonts
{
struct Set;

class Holder
{
public:
    Holder();
    ~Holder();

private:
    juce::SharedResourcePointer<Set> set;
};

// Each reads the set that the holders keep; with no holder alive, a set built for that call alone.
juce::Typeface::Ptr typeface();

juce::Font base();   // JUCE's default height of 14 font units
juce::Font bigger(); // 12 pt
juce::Font label();  // 10 pt
juce::Font toggle(); // 13 pt
juce::Font title();  // 13 pt
juce::Font time();   // 14 pt
juce::Font group();  // 16 pt
} // namespace marrowick::Fonts
