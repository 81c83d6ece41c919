/*
 * Builds the fixed-size content of the plugin window: title, preset bar, modulation display, eight
 * knobs with their labels, and two zoom buttons. Knobs and value labels are given the value tree
 * and a parameter ID, so the code here only places and colours them. A timer copies the
 * processor's history into the canvas and repaints it. The zoom buttons change the shared editor
 * info, which resizes the outer window, and store the result as a preference. Positions are in
 * base-size units, so the zoom does not enter the layout.
 */
#include "editor/Marrowick_Editor.h"

#include "editor/look/Marrowick_Colours.h"
#include "params/Marrowick_ParameterIDs.h"

namespace marrowick
{
namespace
{
constexpr int timerIntervalMs = 16;
constexpr int knobSize = 66;
// Both label offsets count from the knob's top: for a knob at y 184 the name starts at 245, just
// inside the knob's 66-unit box, and the value at 259.
constexpr int nameLabelOffset = 61;
constexpr int valueLabelOffset = 75;

struct KnobPlace
{
    const char* name;
    int x;
    int y;
    juce::Colour colour;
    bool centreMark;
};

// The index must be 0 to 7 and is not checked. The entries have to keep the same order as the
// knobs and valueLabels lists in the constructor, or a name and place would end up with another
// parameter.
const KnobPlace& knobPlace (int index)
{
    // Built on the first call, so the colours are read then and not while the program's statics
    // are being set up.
    static const KnobPlace places[] { { "Speed", 31, 184, Colours::blue, false },
                                      { "Wow", 119, 184, Colours::blue, true },
                                      { "Flutter", 207, 184, Colours::blue, false },
                                      { "Scrape", 295, 184, Colours::blue, false },
                                      { "Feedback", 31, 278, Colours::blue, false },
                                      { "Stereo", 119, 278, Colours::blue, false },
                                      { "Crosstalk", 207, 278, Colours::red, false },
                                      { "Mix", 295, 278, Colours::red, false } };
    return places[index];
}
} // namespace

// Members are built in the order the header declares them: valueTreeState has to come before the
// knobs and labels that use it, and presetController adds its buttons to this component before the
// constructor body runs.
Marrowick_Editor::Marrowick_Editor (MarrowickTemplateAudioProcessor& processor, Marrowick_EditorInfo& info)
    : valueTreeState (processor.getValueTreeState()),
      preferenceManager (processor.getPreferenceManager()),
      pluginProcessor (processor),
      editorInfo (info),
      titleLabel ({}, {}),
      presetController (*this, processor.getPresetManager(), info.width),
      knobs { Marrowick_Knob { valueTreeState, kParameter_Speed },
              Marrowick_Knob { valueTreeState, kParameter_Wow },
              Marrowick_Knob { valueTreeState, kParameter_Flutter },
              Marrowick_Knob { valueTreeState, kParameter_Scrape },
              Marrowick_Knob { valueTreeState, kParameter_Feedback },
              Marrowick_Knob { valueTreeState, kParameter_Stereo },
              Marrowick_Knob { valueTreeState, kParameter_Crosstalk },
              Marrowick_Knob { valueTreeState, kParameter_Mix } },
      valueLabels { Marrowick_Label { valueTreeState, kParameter_Speed },
                    Marrowick_Label { valueTreeState, kParameter_Wow },
                    Marrowick_Label { valueTreeState, kParameter_Flutter },
                    Marrowick_Label { valueTreeState, kParameter_Scrape },
                    Marrowick_Label { valueTreeState, kParameter_Feedback },
                    Marrowick_Label { valueTreeState, kParameter_Stereo },
                    Marrowick_Label { valueTreeState, kParameter_Crosstalk },
                    Marrowick_Label { valueTreeState, kParameter_Mix } }
{
    const int zoomButtonSize = 20;

    zoomOutButton.setBounds (0, 0, zoomButtonSize, zoomButtonSize);
    zoomOutButton.setShape (0);
    zoomOutButton.setColour (Marrowick_ShapeButton::buttonColourId, Colours::grey);
    zoomOutButton.setColour (Marrowick_ShapeButton::buttonDownColourId, Colours::white);
    zoomOutButton.addListener (this);
    addAndMakeVisible (zoomOutButton);

    zoomInButton.setBounds (editorInfo.width - zoomButtonSize, editorInfo.height - zoomButtonSize,
                            zoomButtonSize, zoomButtonSize);
    zoomInButton.setShape (1);
    zoomInButton.setColour (Marrowick_ShapeButton::buttonColourId, Colours::grey);
    zoomInButton.setColour (Marrowick_ShapeButton::buttonDownColourId, Colours::white);
    zoomInButton.addListener (this);
    addAndMakeVisible (zoomInButton);

    // The identity settings, not the preset store's constants, name the product in the title.
    titleLabel.setText (juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString, juce::dontSendNotification);
    titleLabel.setFont (Fonts::title());
    titleLabel.setBounds (15, 15, 150, 20);
    titleLabel.setJustificationType (juce::Justification::left);
    titleLabel.setColour (juce::Label::textColourId, Colours::grey);
    addAndMakeVisible (titleLabel);

    // The canvas covers y 30 to 190 and the first knob row starts at 184. Adding the knobs
    // afterwards puts them in front where the two overlap.
    canvas.setBounds (0, 30, editorInfo.width, 160);
    canvas.setColour (Marrowick_Canvas::canvasLineColourId, Colours::blue);
    addAndMakeVisible (canvas);

    for (int i = 0; i < 8; ++i)
    {
        const auto& place = knobPlace (i);
        auto& knob = knobs[i];

        knob.setBounds (place.x, place.y, knobSize, knobSize);
        // The pointer takes the window's background colour, so it looks like a hole in the disc.
        knob.setColour (Marrowick_Knob::knobPointerColourId, Colours::background);
        knob.setColour (Marrowick_Knob::knobColourId, place.colour);
        knob.centreMark = place.centreMark;
        addAndMakeVisible (knob);

        auto& nameLabel = nameLabels[i];
        nameLabel.setText (place.name, juce::dontSendNotification);
        nameLabel.setFont (Fonts::bigger());
        nameLabel.setBounds (knob.getX(), knob.getY() + nameLabelOffset, knobSize, 20);
        nameLabel.setJustificationType (juce::Justification::centred);
        nameLabel.setColour (juce::Label::textColourId, place.colour);
        addAndMakeVisible (nameLabel);

        auto& valueLabel = valueLabels[i];
        valueLabel.setBounds (knob.getX(), knob.getY() + valueLabelOffset, knobSize, 20);
        valueLabel.setJustificationType (juce::Justification::centred);
        valueLabel.setColour (juce::Label::textColourId, place.colour);
        addAndMakeVisible (valueLabel);
    }

    // Started last, once everything the callback touches is set up. 16 ms gives about 62 updates a
    // second at most.
    startTimer (timerIntervalMs);
}

Marrowick_Editor::~Marrowick_Editor()
{
    // Ends the callbacks before the canvas and history they use are destroyed.
    stopTimer();
    zoomInButton.removeListener (this);
    zoomOutButton.removeListener (this);
}

void Marrowick_Editor::buttonClicked (juce::Button* button)
{
    if (button == &zoomOutButton)
    {
        editorInfo.setScale (editorInfo.scale - editorInfo.scaleStep);
        preferenceManager.setPreference ("EditorScale", (double) editorInfo.scale);
    }

    if (button == &zoomInButton)
    {
        editorInfo.setScale (editorInfo.scale + editorInfo.scaleStep);
        // Reads scale back after setScale has limited it: from 2.0, a step up asks for 2.2, but
        // 2.0 is what gets stored.
        preferenceManager.setPreference ("EditorScale", (double) editorInfo.scale);
    }
}

void Marrowick_Editor::timerCallback()
{
    // Each entry is loaded on its own, so one frame can hold values from before and after an
    // update. The canvas keeps its own copy and paints from that.
    for (int i = 0; i < kHistoryLength; ++i)
        history[i] = pluginProcessor.envelopeHistory[i].load();

    canvas.setEnvelope (history);
    canvas.repaint();
}
} // namespace marrowick
