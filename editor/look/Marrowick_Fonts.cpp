#include "editor/look/Marrowick_Fonts.h"

#include <BinaryData.h>

// All in this one file, so they are built in the order written here.
namespace marrowick::Fonts
{
const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::interface_typeface_otf,
                                                                              (size_t) BinaryData::interface_typeface_otfSize);

const juce::Font base { typeface };
const juce::Font bigger = base.withPointHeight (12.0f);
const juce::Font label  = base.withPointHeight (10.0f);
const juce::Font toggle = base.withPointHeight (13.0f);
const juce::Font title  = base.withPointHeight (13.0f);
const juce::Font time   = base.withPointHeight (14.0f);
const juce::Font group  = base.withPointHeight (16.0f);
} // namespace marrowick::Fonts
