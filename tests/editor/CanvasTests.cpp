/*
 * Measures the line the canvas draws for a set of envelope values by rendering it and weighing the
 * ink in chosen columns and rows. A value v lands at height (0.4 v + 0.5) h, so larger values lie
 * lower in the picture and zero lies in the middle. The last two tests cover the contract with the
 * caller: setEnvelope copies the values, and a repaint has to be asked for separately.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_Canvas.h"
#include "tests/editor/MouseDriver.h"
#include "tests/editor/PaintCounting.h"
#include "tests/editor/Snapshot.h"

#include <vector>

using marrowick::Marrowick_Canvas;

namespace
{
// Gives a level line. The vector ends with this call, so the helper relies on the canvas taking a
// copy.
void fill (Marrowick_Canvas& canvas, float value)
{
    std::vector<float> values (marrowick::kHistoryLength, value);
    canvas.setEnvelope (values.data());
}

float lineCentreY (const juce::Image& image, int column)
{
    return snapshot::centreOfCoverage (image, { column, 0, 1, image.getHeight() }).y;
}

float lineThickness (const juce::Image& image, int column)
{
    // For a level line, the area covered in a column one pixel wide equals the line's thickness.
    return snapshot::coveredArea (image, { column, 0, 1, image.getHeight() });
}
} // namespace

TEST (Canvas, NewCanvasDrawsAGreyLineAcrossTheMiddle)
{
    Marrowick_Canvas canvas;
    canvas.setSize (392, 160);
    const auto image = snapshot::render (canvas);

    for (int column : { 0, 100, 250, 391 })
    {
        SCOPED_TRACE (column);
        EXPECT_NEAR (lineCentreY (image, column), 80.0f, 0.01f);
        EXPECT_NEAR (lineThickness (image, column), 3.0f, 0.05f);
    }
    // The line spans 78.5 to 81.5, so row 80 is covered whole and shows the plain colour.
    EXPECT_EQ (image.getPixelAt (200, 80), juce::Colour (0xff808080));
}

TEST (Canvas, ValueSetsTheHeightOfTheLine)
{
    // At a height of 160, 1 gives 0.9 * 160 = 144, -1 gives 0.1 * 160 = 16 and 0.5 gives 0.7 * 160
    // = 112.
    const std::pair<float, float> cases[] { { 0.0f, 80.0f }, { 1.0f, 144.0f }, { -1.0f, 16.0f }, { 0.5f, 112.0f } };
    Marrowick_Canvas canvas;
    canvas.setSize (392, 160);
    canvas.setColour (Marrowick_Canvas::canvasLineColourId, juce::Colour (0xff52b4eb));

    for (auto& [value, y] : cases)
    {
        SCOPED_TRACE (value);
        fill (canvas, value);
        const auto image = snapshot::render (canvas);
        EXPECT_NEAR (lineCentreY (image, 150), y, 0.01f);
        EXPECT_EQ (image.getPixelAt (150, (int) y), juce::Colour (0xff52b4eb));
    }
}

TEST (Canvas, PlusAndMinusOneAndAQuarterTouchTheBottomAndTopEdges)
{
    Marrowick_Canvas canvas;
    canvas.setSize (392, 160);

    // 1.25 gives 1.0 * 160 = 160, the bottom edge itself. The line is 3 thick and spans 158.5 to
    // 161.5, so row 159 is full, row 158 half covered and row 157 empty; -1.25 mirrors this at the
    // top.
    fill (canvas, 1.25f);
    auto image = snapshot::render (canvas);
    EXPECT_EQ (snapshot::coverage (image, 150, 159), 1.0f);
    EXPECT_NEAR (snapshot::coverage (image, 150, 158), 0.5f, 0.01f);
    EXPECT_EQ (snapshot::coverage (image, 150, 157), 0.0f);

    fill (canvas, -1.25f);
    image = snapshot::render (canvas);
    EXPECT_EQ (snapshot::coverage (image, 150, 0), 1.0f);
    EXPECT_NEAR (snapshot::coverage (image, 150, 1), 0.5f, 0.01f);
    EXPECT_EQ (snapshot::coverage (image, 150, 2), 0.0f);
}

// A single raised value at index 128 shows where the horizontal step puts it: x = 128 (w / 256 + 1 / 64) - 2.
TEST (Canvas, StepAndScaleFollowTheSize)
{
    struct SizeCase
    {
        int width, height;
        float spikeX, middleY;
    };
    // At index 128 the formula comes to w / 2 + 2 - 2, so the spike must stand at half the width
    // whatever the size.
    const SizeCase cases[] { { 392, 160, 196.0f, 80.0f }, { 200, 100, 100.0f, 50.0f }, { 512, 60, 256.0f, 30.0f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " by " + juce::String (c.height));
        Marrowick_Canvas canvas;
        canvas.setSize (c.width, c.height);
        std::vector<float> values (256, 0.0f);
        values[128] = 1.0f;
        canvas.setEnvelope (values.data());
        const auto image = snapshot::render (canvas);

        const float tipY = 0.9f * (float) c.height; // (0.4 + 0.5) h
        // Four rows around the tip are weighed, which keeps the level line at mid height out of
        // the centre.
        const auto tip = snapshot::centreOfCoverage (image, juce::Rectangle<int> (0, (int) tipY - 1, c.width, 4));
        EXPECT_NEAR (tip.x, c.spikeX, 0.05f);
        EXPECT_NEAR (lineCentreY (image, 10), c.middleY, 0.01f);
    }
}

TEST (Canvas, SetEnvelopeCopiesAll256ValuesAndKeepsNoPointer)
{
    Marrowick_Canvas canvas;
    canvas.setSize (392, 160);

    // exactly 256 readable values: a sanitizer build catches any read past them
    std::vector<float> values (256, 1.0f);
    canvas.setEnvelope (values.data());
    // If the canvas still read from the caller's values, this would move the line from 144 up to
    // 16.
    std::fill (values.begin(), values.end(), -1.0f);

    const auto image = snapshot::render (canvas);
    // By the step given above, index 254 falls at x = 390.9 and index 255 at 392.45, so column 391
    // depends on the last value.
    for (int column : { 0, 1, 195, 390, 391 }) // both ends need the first and the last values
    {
        SCOPED_TRACE (column);
        EXPECT_NEAR (lineCentreY (image, column), 144.0f, 0.01f);
    }
}

TEST (Canvas, SetEnvelopeLeavesTheRepaintToTheCaller)
{
    PaintCounting<Marrowick_Canvas> canvas;
    canvas.setSize (392, 160);
    MouseDriver window (canvas);
    window.paintPendingRepaints();

    const int paints = canvas.paints;
    fill (canvas, 1.0f);
    window.paintPendingRepaints();
    EXPECT_EQ (canvas.paints, paints);

    canvas.repaint();
    window.paintPendingRepaints();
    EXPECT_EQ (canvas.paints, paints + 1);
}
