/*
 * Builds the typeface and its fonts once and shares them through a reference-counted set. Each
 * Holder keeps the set alive, and the accessors at the end go through read to copy one member out
 * of it.
 */
#include "editor/look/Marrowick_Fonts.h"

#include <BinaryData.h>

namespace marrowick::Fonts
{
// Built in the order written here.
struct Set
{
    // Must stay the first member: base is made from it, and the other fonts from base.
    const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::interface_typeface_otf, (size_t) BinaryData::interface_typeface_otfSize);

    const juce::Font base { typeface };
    const juce::Font bigger = base.withPointHeight (12.0f);
    const juce::Font label = base.withPointHeight (10.0f);
    const juce::Font toggle = base.withPointHeight (13.0f);
    const juce::Font title = base.withPointHeight (13.0f);
    const juce::Font time = base.withPointHeight (14.0f);
    const juce::Font group = base.withPointHeight (16.0f);
};

// Defined here because the shared pointer needs the complete Set to create and delete it.
Holder::Holder() = default;
Holder::~Holder() = default;

namespace
{
// Returns a copy, since without a holder the set is deleted when the local pointer goes.
template <typename Member>
Member read (const Member Set::*member)
{
    const juce::SharedResourcePointer<Set> set;
    return set.get().*member;
}
} // namespace

juce::Typeface::Ptr typeface() { return read (&Set::typeface); }

juce::Font base() { return read (&Set::base); }
juce::Font bigger() { return read (&Set::bigger); }
juce::Font label() { return read (&Set::label); }
juce::Font toggle() { return read (&Set::toggle); }
juce::Font title() { return read (&Set::title); }
juce::Font time() { return read (&Set::time); }
juce::Font group() { return read (&Set::group); }
} // namespace marrowick::Fonts
