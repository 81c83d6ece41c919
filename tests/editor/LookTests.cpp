/*
 * Pins the values of the editor's palette and fonts, and the lifetime of the font set. The palette
 * tests read constants and need no setup. The font set exists only while a Holder lives, so the
 * font tests get one from their fixture, while the lifetime test makes its own holders and must
 * not use that fixture.
 */
#include <gtest/gtest.h>

#include "editor/look/Marrowick_Colours.h"
#include "editor/look/Marrowick_Fonts.h"

namespace Colours = marrowick::Colours;
namespace Fonts = marrowick::Fonts;

TEST (Palette, HoldsItsFifteenColours)
{
    const std::pair<const juce::Colour*, juce::uint32> cases[] {
        { &Colours::background, 0xff2a2a2a },
        { &Colours::white, 0xffdcdcdc },
        { &Colours::grey, 0xff808080 },
        { &Colours::dark, 0xff101010 },
        { &Colours::black, 0xff000000 },
        { &Colours::red, 0xffe65758 },
        { &Colours::darkRed, 0x20e65758 },
        { &Colours::orange, 0xfff4824b },
        { &Colours::darkOrange, 0x20f4824b },
        { &Colours::yellow, 0xffd9e360 },
        { &Colours::darkYellow, 0x20d9e360 },
        { &Colours::green, 0xff7fee48 },
        { &Colours::darkGreen, 0x207fee48 },
        { &Colours::blue, 0xff52b4eb },
        { &Colours::darkBlue, 0x2052b4eb },
    };

    for (auto& [colour, argb] : cases)
        EXPECT_EQ (colour->getARGB(), argb) << juce::String::toHexString ((int) argb);
}

TEST (Palette, DarkColoursAreTheirNamesakesAtAlpha0x20)
{
    const std::pair<const juce::Colour*, const juce::Colour*> cases[] {
        { &Colours::darkRed, &Colours::red },
        { &Colours::darkOrange, &Colours::orange },
        { &Colours::darkYellow, &Colours::yellow },
        { &Colours::darkGreen, &Colours::green },
        { &Colours::darkBlue, &Colours::blue },
    };

    // The cast picks the overload of withAlpha that takes a byte; the float one expects 0 to 1.
    // 0x20 is 32 of 255, so 0xffe65758 becomes 0x20e65758.
    for (auto& [dark, full] : cases)
        EXPECT_EQ (*dark, full->withAlpha ((juce::uint8) 0x20));

    // Despite its name this is a colour of its own at full alpha, not the faint form of another.
    EXPECT_TRUE (Colours::dark.isOpaque());
}

// Holds the font set for the whole test, as an editor does.
class FontsTest : public ::testing::Test
{
    Fonts::Holder holder;
};

TEST_F (FontsTest, AllComeFromTheEmbeddedTypefaceAtTheirPointHeights)
{
    const auto typeface = Fonts::typeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().isNotEmpty()); // empty when the font data could not be read

    // base() is checked by getHeight and the fonts below by getHeightInPoints. The two units
    // differ by a factor of the typeface, so this 14 is not the 14 of time().
    EXPECT_EQ (Fonts::base().getHeight(), 14.0f);
    EXPECT_EQ (Fonts::base().getHorizontalScale(), 1.0f);

    const std::pair<juce::Font, float> cases[] {
        { Fonts::bigger(), 12.0f },
        { Fonts::label(), 10.0f },
        { Fonts::toggle(), 13.0f },
        { Fonts::title(), 13.0f },
        { Fonts::time(), 14.0f },
        { Fonts::group(), 16.0f },
    };

    for (auto& [font, points] : cases)
    {
        SCOPED_TRACE (points);
        // The same pointer shows that no system font stood in for the embedded one.
        EXPECT_EQ (font.getTypefacePtr(), typeface);
        EXPECT_NEAR (font.getHeightInPoints(), points, 1.0e-4f);
        EXPECT_EQ (font.getHorizontalScale(), 1.0f);
    }
}

TEST_F (FontsTest, TypefaceHasOutlinesForTheEditorsText)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (Fonts::title(), "Dravik 1.0.2 + 50.0 %", 0.0f, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);
    // These loose lower bounds tell that the text gave real outlines, since an empty path has
    // bounds of zero size.
    EXPECT_GT (outline.getBounds().getWidth(), 50.0f);
    EXPECT_GT (outline.getBounds().getHeight(), 5.0f);
}

// The set lives from the first holder to the last: holders share it, and the fonts read from it outlive it.
TEST (Fonts, AreBuiltByTheFirstHolderAndReleasedWithTheLast)
{
    juce::Typeface::Ptr kept;
    juce::Font title;

    {
        auto first = std::make_unique<Fonts::Holder>();
        kept = Fonts::typeface();
        const Fonts::Holder second;
        // The second holder is still there, so dropping the one that built the set must leave the
        // same typeface in place.
        first.reset();
        EXPECT_EQ (Fonts::typeface(), kept);
        title = Fonts::title();
    }

    EXPECT_EQ (kept->getReferenceCount(), 2); // this test's pointer and the title's: the set let go of it
    EXPECT_EQ (title.getTypefacePtr(), kept);

    const Fonts::Holder next;
    // kept still owns the old typeface, so a new one cannot take its address, and a different
    // pointer proves that the set was built again.
    EXPECT_NE (Fonts::typeface(), kept);
    EXPECT_EQ (Fonts::title(), title);
}
