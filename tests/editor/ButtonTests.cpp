/*
 * Checks the two buttons by drawing them into images and reading the pixels back. Shape cases name
 * a pixel that must hold the full colour and one that must stay empty; text cases turn the picture
 * into runs of inked columns, so that letters and dots can be told apart by their size. Presses
 * and repaints go through a mouse driver wrapped around the button, with colours, click counts or
 * paint counts compared before and after a step.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_ShapeButton.h"
#include "editor/controls/Marrowick_TextButton.h"
#include "tests/editor/MouseDriver.h"
#include "tests/editor/PaintCounting.h"
#include "tests/editor/Snapshot.h"

using marrowick::Marrowick_ShapeButton;
using marrowick::Marrowick_TextButton;

namespace
{
// Both are opaque and share no colour channel, so a picture drawn in the wrong state cannot pass
// for the other.
const juce::Colour upColour { 0xff00ff00 };
const juce::Colour downColour { 0xff0000ff };

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++count; }
    int count = 0;
};

// The colour of the most covered pixel: a stroke's or a glyph's own colour.
juce::Colour inkColour (const juce::Image& image)
{
    // Starts fully transparent, so an empty picture gives transparent black. The comparison below
    // is strict: of several equally covered pixels the first one found, row by row, is kept.
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

// Column ranges that hold ink, left to right, with the rows each range reaches.
struct InkRun
{
    int left, right, top, bottom;
};

// Sweeps the columns from left to right and closes a run at the first column without ink, so
// glyphs that touch come out as one run. Ink in columns 3, 4 and 6 gives the runs 3 to 4 and 6 to
// 6; both ends are inclusive.
std::vector<InkRun> inkRuns (const juce::Image& image)
{
    std::vector<InkRun> runs;
    bool inRun = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        // An empty column leaves bottom at -1, which is how it is recognised below. Pixels of 0.3
        // alpha or less count as empty, so faint smoothing between two glyphs does not join them.
        int top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getFloatAlpha() > 0.3f)
            {
                top = std::min (top, y);
                bottom = y;
            }

        if (bottom < 0)
        {
            inRun = false;
            continue;
        }

        if (! inRun)
            runs.push_back ({ x, x, top, bottom });

        // Either the run just opened or the one still open, so back() always has an element here.
        auto& run = runs.back();
        run.right = x;
        run.top = std::min (run.top, top);
        run.bottom = std::max (run.bottom, bottom);
        inRun = true;
    }
    return runs;
}
} // namespace

// A pixel the icon's 2-wide stroke covers whole and one it leaves empty, on a button of the given size.
struct ShapeCase
{
    int shape;
    int width, height;
    juce::Point<int> inked, empty;
};

TEST (ShapeButton, DrawsEachIconWhereItBelongs)
{
    // The stroke is 2 wide, so the upright of the first mark, at x = 7, spans 6 to 8 and covers
    // pixel (6, 9) whole.
    const ShapeCase cases[] {
        { 0, 20, 20, { 6, 9 }, { 13, 13 } }, // corner mark top left: M(7, 12) L(7, 7) L(12, 7)
        { 0, 20, 20, { 10, 6 }, { 13, 7 } },
        { 1, 20, 20, { 10, 12 }, { 7, 7 } }, // bottom right: M(8, 13) L(13, 13) L(13, 8)
        { 1, 20, 20, { 12, 10 }, { 13, 5 } },
        { 2, 20, 20, { 9, 8 }, { 11, 9 } }, // chevron left
        { 3, 20, 20, { 10, 8 }, { 8, 9 } }, // chevron right
        { 4, 20, 20, { 7, 7 }, { 13, 9 } }, // plus
        { 4, 20, 20, { 4, 9 }, { 10, 7 } },
        { 5, 20, 20, { 4, 10 }, { 10, 10 } }, // box
        { 5, 20, 20, { 10, 5 }, { 10, 8 } },
        { 0, 40, 30, { 30, 6 }, { 6, 24 } }, // the corner marks follow the button's size
        { 0, 40, 30, { 6, 20 }, { 33, 6 } },
        { 1, 40, 30, { 30, 22 }, { 33, 6 } },
        { 1, 40, 30, { 32, 10 }, { 6, 22 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ("shape " + juce::String (c.shape) + " at " + juce::String (c.width) + " by " + juce::String (c.height)
                      + ", inked " + c.inked.toString());
        Marrowick_ShapeButton button;
        button.setSize (c.width, c.height);
        button.setColour (Marrowick_ShapeButton::buttonColourId, upColour);
        button.setShape (c.shape);

        const auto image = snapshot::render (button);
        // Equality with an opaque colour needs full coverage: a pixel the stroke half covers would
        // come back with a lower alpha and fail.
        EXPECT_EQ (image.getPixelAt (c.inked.x, c.inked.y), upColour);
        EXPECT_EQ (snapshot::coverage (image, c.empty.x, c.empty.y), 0.0f);
    }
}

TEST (ShapeButton, SmallIconsAreCentredAndThePlusSitsTwoPixelsLeft)
{
    struct Centre
    {
        int shape;
        float x, y;
    };
    // the chevrons are centred only vertically
    const Centre cases[] { { 2, -1.0f, 10.0f }, { 3, -1.0f, 10.0f }, { 4, 8.0f, 10.0f }, { 5, 10.0f, 10.0f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        Marrowick_ShapeButton button;
        button.setSize (20, 20);
        button.setShape (c.shape);

        const auto centre = snapshot::centreOfCoverage (snapshot::render (button), { 0, 0, 20, 20 });
        // A negative x marks a case whose horizontal centre is not checked.
        if (c.x >= 0.0f)
            EXPECT_NEAR (centre.x, c.x, 0.02f);
        EXPECT_NEAR (centre.y, c.y, 0.02f);
    }
}

TEST (ShapeButton, NumbersOutsideTheSixShapesDrawNothing)
{
    // -1 and 6 lie directly outside the valid 0 to 5, so a bound that is off by one shows up here.
    for (int shape : { -1, 6, 100 })
    {
        SCOPED_TRACE (shape);
        Marrowick_ShapeButton button;
        button.setSize (20, 20);
        button.setShape (shape);
        EXPECT_TRUE (snapshot::isEmpty (snapshot::render (button)));
    }
}

TEST (ShapeButton, NewButtonDrawsTheTopLeftCornerInPureWhite)
{
    Marrowick_ShapeButton button;
    button.setSize (20, 20);
    // setShape is not called, so this also pins 0 as the starting shape; (6, 9) is the inked pixel
    // of the first icon case.
    const auto image = snapshot::render (button);

    EXPECT_EQ (image.getPixelAt (6, 9), juce::Colour (0xffffffff));
    EXPECT_EQ (snapshot::coverage (image, 12, 12), 0.0f);
    EXPECT_EQ (button.findColour (Marrowick_ShapeButton::buttonDownColourId), juce::Colour (0xff808080));
}

TEST (Buttons, DrawInTheDownColourWhileTheMouseIsHeldAndFireOnPress)
{
    Marrowick_ShapeButton shapeButton;
    shapeButton.setShape (5);
    Marrowick_TextButton textButton;
    textButton.setText ("Mm");
    juce::Button* buttons[] { &shapeButton, &textButton };

    for (auto* button : buttons)
    {
        SCOPED_TRACE (button->getName());
        button->setSize (20, 20);
        // Both buttons are coloured through the shape button's ids, so the text button passes only
        // while its own ids have the same values.
        button->setColour (Marrowick_ShapeButton::buttonColourId, upColour);
        button->setColour (Marrowick_ShapeButton::buttonDownColourId, downColour);
        ClickCounter counter;
        button->addListener (&counter);
        MouseDriver mouse (*button);

        EXPECT_EQ (inkColour (snapshot::render (*button)), upColour);

        mouse.press ({ 10.0f, 10.0f });
        // The click has to be counted before the release, and the release must not add a second
        // one.
        EXPECT_EQ (counter.count, 1);
        EXPECT_EQ (inkColour (snapshot::render (*button)), downColour);

        mouse.release ({ 10.0f, 10.0f });
        EXPECT_EQ (counter.count, 1);
        EXPECT_EQ (inkColour (snapshot::render (*button)), upColour);

        // The counter ends with this pass of the loop while the button lives on, so it has to be
        // removed first or the button would keep a dangling pointer.
        button->removeListener (&counter);
    }
}

TEST (Buttons, SetShapeRepaintsOnlyOnAChangeAndSetTextAlways)
{
    PaintCounting<Marrowick_ShapeButton> shapeButton;
    shapeButton.setSize (20, 20);
    MouseDriver shapeWindow (shapeButton);
    // The first paint in the new window is let through before counting, or it would be taken for
    // an effect of setShape.
    shapeWindow.paintPendingRepaints();

    const int shapePaints = shapeButton.paints;
    // A new button already has shape 0, so this is no change; the 3 below is one and must cost
    // exactly one paint.
    shapeButton.setShape (0);
    shapeWindow.paintPendingRepaints();
    EXPECT_EQ (shapeButton.paints, shapePaints);
    shapeButton.setShape (3);
    shapeWindow.paintPendingRepaints();
    EXPECT_EQ (shapeButton.paints, shapePaints + 1);

    PaintCounting<Marrowick_TextButton> textButton;
    textButton.setSize (92, 20);
    textButton.setText ("Default");
    MouseDriver textWindow (textButton);
    textWindow.paintPendingRepaints();

    const int textPaints = textButton.paints;
    // The same text again, which still has to cause one paint.
    textButton.setText ("Default");
    textWindow.paintPendingRepaints();
    EXPECT_EQ (textButton.paints, textPaints + 1);
}

TEST (TextButton, NewButtonDrawsNothingAndTheTextInThePaletteWhite)
{
    Marrowick_TextButton button;
    button.setSize (92, 20);
    EXPECT_TRUE (snapshot::isEmpty (snapshot::render (button)));

    button.setText ("Default");
    const auto ink = inkColour (snapshot::render (button));
    // Thin strokes may leave no pixel covered whole, so the alpha is set aside and the colour
    // alone is compared.
    EXPECT_EQ (ink.withAlpha (1.0f), juce::Colour (0xffdcdcdc));
    EXPECT_EQ (button.findColour (Marrowick_TextButton::buttonDownColourId), juce::Colour (0xff808080));
}

TEST (TextButton, TooLongTextEndsInAnEllipsisAndStaysCentred)
{
    Marrowick_TextButton button;
    button.setSize (92, 20);

    button.setText ("Slow Wobble");
    const auto fitting = inkRuns (snapshot::render (button));
    ASSERT_GE (fitting.size(), 3u);
    EXPECT_GT (fitting.back().bottom - fitting.back().top, 4); // ends in a letter

    button.setText ("Slow Wobble With Heavy Scrape");
    const auto image = snapshot::render (button);
    const auto cut = inkRuns (image);
    // Three dots and at least one letter. The test must stop here if they are missing, because
    // with fewer runs cut.size() - 4 would wrap round to a huge index.
    ASSERT_GE (cut.size(), 4u);

    // three dots on the baseline, each a couple of pixels wide and high
    const auto& lastLetter = cut[cut.size() - 4];
    for (size_t i = cut.size() - 3; i < cut.size(); ++i)
    {
        SCOPED_TRACE (i);
        // The ends are inclusive, so a difference of 2 allows a dot three columns wide.
        EXPECT_LE (cut[i].right - cut[i].left, 2);
        EXPECT_LE (cut[i].bottom - cut[i].top, 2);
        EXPECT_NEAR (cut[i].bottom, lastLetter.bottom, 1);
    }

    const int leftMargin = cut.front().left;
    // The last inked column is itself part of the text, hence the extra 1: in a picture 92 wide, a
    // last column of 88 leaves a margin of 3.
    const int rightMargin = image.getWidth() - 1 - cut.back().right;
    EXPECT_LE (leftMargin, 6);
    EXPECT_NEAR (leftMargin, rightMargin, 2);
}
