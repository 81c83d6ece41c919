/*
 * Defines the palette, each colour written as alpha, red, green and blue with two hex digits each.
 */
#include "editor/look/Marrowick_Colours.h"

namespace marrowick::Colours
{
const juce::Colour background { 0xff2a2a2a };
const juce::Colour white { 0xffdcdcdc };
const juce::Colour grey { 0xff808080 };
const juce::Colour dark { 0xff101010 };
const juce::Colour black { 0xff000000 };
const juce::Colour red { 0xffe65758 };
// Alpha 0x20 is 32 of 255, about one eighth opaque, so whatever is painted beneath shows through.
const juce::Colour darkRed { 0x20e65758 };
const juce::Colour orange { 0xfff4824b };
const juce::Colour darkOrange { 0x20f4824b };
const juce::Colour yellow { 0xffd9e360 };
const juce::Colour darkYellow { 0x20d9e360 };
const juce::Colour green { 0xff7fee48 };
const juce::Colour darkGreen { 0x207fee48 };
const juce::Colour blue { 0xff52b4eb };
const juce::Colour darkBlue { 0x2052b4eb };
} // namespace marrowick::Colours
