/*
 * Draws the editor's controls one by one and saves them as pictures over the editor's background
 * colour. The knob and the label are tied to the same parameter of a real processor, while the
 * buttons and the canvas stand alone and are given their content directly. The check at the end
 * shows that files of some size were written; whether a control looks right is left to the viewer.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_Canvas.h"
#include "editor/controls/Marrowick_Knob.h"
#include "editor/controls/Marrowick_Label.h"
#include "editor/controls/Marrowick_ShapeButton.h"
#include "editor/controls/Marrowick_TextButton.h"
#include "editor/look/Marrowick_Colours.h"
#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/Snapshot.h"

#include <cmath>

namespace Colours = marrowick::Colours;

// Leaves a picture of each control, in the editor's colours, for a person to look at.
TEST (ControlPictures, WritesOnePngPerControl)
{
    // Declared first and so destroyed last: the knob and the label are built on its parameter tree
    // and must not outlive it.
    MarrowickTemplateAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    juce::Array<juce::File> files;

    marrowick::Marrowick_Knob knob (tree, marrowick::kParameter_Wow);
    knob.setBounds (0, 0, 66, 66);
    knob.centreMark = true;
    knob.setColour (marrowick::Marrowick_Knob::knobColourId, Colours::blue);
    knob.setColour (marrowick::Marrowick_Knob::knobPointerColourId, Colours::background);
    files.add (snapshot::save (knob, "knob", Colours::background));

    marrowick::Marrowick_Label label (tree, marrowick::kParameter_Wow);
    label.setBounds (0, 0, 66, 20);
    label.setColour (juce::Label::textColourId, Colours::blue);
    files.add (snapshot::save (label, "label", Colours::background));

    for (int shape = 0; shape < 6; ++shape)
    {
        marrowick::Marrowick_ShapeButton button;
        button.setBounds (0, 0, 20, 20);
        button.setShape (shape);
        button.setColour (marrowick::Marrowick_ShapeButton::buttonColourId, Colours::white);
        files.add (snapshot::save (button, "shape_button_" + juce::String (shape), Colours::background));
    }

    marrowick::Marrowick_TextButton textButton;
    textButton.setBounds (0, 0, 92, 20);
    // Too long for a width of 92, so the picture shows the shortened text with its ellipsis.
    textButton.setText ("Slow Wobble With Heavy Scrape");
    files.add (snapshot::save (textButton, "text_button", Colours::background));

    marrowick::Marrowick_Canvas canvas;
    canvas.setBounds (0, 0, 392, 160);
    canvas.setColour (marrowick::Marrowick_Canvas::canvasLineColourId, Colours::blue);
    float values[marrowick::kHistoryLength];
    // The two amplitudes add up to 1 at most, so the line stays within the canvas, between heights
    // 16 and 144 of 160.
    for (int i = 0; i < marrowick::kHistoryLength; ++i)
        values[i] = 0.8f * std::sin ((float) i * 0.05f) + 0.2f * std::sin ((float) i * 0.9f);
    canvas.setEnvelope (values);
    files.add (snapshot::save (canvas, "canvas", Colours::background));

    // A file that was not written has size 0 and fails here too.
    for (auto& file : files)
        EXPECT_GT (file.getSize(), 100) << file.getFullPathName();
}
