/*
 * Checks the plug-in's window from outside: its size, its children and their looks, the binding of
 * knobs to parameters, and closing and reopening. The zoom goes from the settings file through a
 * limit of 0.8 to 2.0 to the window's size, and a click on a zoom button stores it again. The
 * inner editor keeps its 392 by 393 layout and is scaled by a transform, so layout points must be
 * multiplied by the zoom to give window points. Tests find children by index, so the order of the
 * children matters throughout.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/MouseDriver.h"

#include "editor/Marrowick_Editor.h"
#include "editor/Marrowick_EditorInfo.h"
#include "editor/PluginEditor.h"
#include "editor/controls/Marrowick_Canvas.h"
#include "editor/controls/Marrowick_Knob.h"
#include "editor/controls/Marrowick_Label.h"
#include "editor/controls/Marrowick_ShapeButton.h"
#include "editor/controls/Marrowick_TextButton.h"
#include "editor/look/Marrowick_Colours.h"
#include "editor/look/Marrowick_Fonts.h"
#include "params/PreferenceManager.h"
#include "processor/PluginProcessor.h"

#include <limits>
#include <memory>

namespace
{
// limited is the zoom kept after the limits; width and height are 392 and 393 times it, with the
// fraction cut off.
struct SizeCase
{
    float zoom;
    float limited;
    int width;
    int height;
};

TEST (EditorInfo, SetScale_LimitsTheZoomAndTruncatesTheSize)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    // For 1.4 the products are 548.8 and 550.2, giving 548 by 550, so rounding to the nearest
    // would fail. A zoom just below 1 loses a whole unit, as 391.99993 becomes 391.
    const SizeCase cases[] {
        { 0.8f, 0.8f, 313, 314 },
        { 1.0f, 1.0f, 392, 393 },
        { 1.2f, 1.2f, 470, 471 },
        { 1.4f, 1.4f, 548, 550 },
        { 1.6f, 1.6f, 627, 628 },
        { 1.8f, 1.8f, 705, 707 },
        { 2.0f, 2.0f, 784, 786 },
        { 1.3f, 1.3f, 509, 510 },
        { 0.99999982f, 0.99999982f, 391, 392 },
        { 0.1f, 0.8f, 313, 314 },
        { 5.0f, 2.0f, 784, 786 },
        { 2.0000002f, 2.0f, 784, 786 },
        { nan, 0.8f, 313, 314 },
        { -infinity, 0.8f, 313, 314 },
        { infinity, 2.0f, 784, 786 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.zoom);
        juce::Component window;
        window.setTopLeftPosition (10, 20);
        marrowick::Marrowick_EditorInfo info { &window };

        // Comparisons with NaN are false, so a limit that merely replaces values below 0.8 or
        // above 2.0 would let it through; it has to end at 0.8.
        info.setScale (c.zoom);

        EXPECT_EQ (info.scale, c.limited);
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (10, 20, c.width, c.height));
        // A new component starts hidden, so it is setScale that showed this one.
        EXPECT_TRUE (window.isVisible());
    }
}

// Records what happens to a component, in order.
struct VisibilityLog : juce::ComponentListener
{
    void componentVisibilityChanged (juce::Component& c) override { events.add (c.isVisible() ? "shown" : "hidden"); }
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // Plain moves come through the same callback and are left out of the log.
        if (wasResized)
            events.add ("resized");
    }

    juce::StringArray events;
};

TEST (EditorInfo, SetScale_HidesResizesAndShowsAgainEvenAtTheSameZoom)
{
    juce::Component window;
    marrowick::Marrowick_EditorInfo info { &window };
    // Sized and shown before the log listens, so that the first hide below is a real change and
    // gets reported.
    info.setScale (1.0f);
    VisibilityLog log;
    window.addComponentListener (&log);

    info.setScale (1.4f);
    // The size is the same as before, so JUCE reports no resize, but the window is still hidden
    // and shown.
    info.setScale (1.4f);

    EXPECT_EQ (log.events.joinIntoString (" "), "hidden resized shown hidden shown");
    // The log is destroyed before the window, which would otherwise still call it from its own
    // destructor.
    window.removeComponentListener (&log);
}

class PluginEditorTest : public EditorTest
{
protected:
    // Writes the file in the XML form of JUCE's PropertiesFile, and has to be called before the
    // editor opens. The zoom is taken as text so that tests can store what is no number. A failed
    // assertion leaves only this function; the calling test goes on.
    void storeScaleText (const juce::String& text)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "EditorScale");
        value->setAttribute ("val", text);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (properties.writeTo (settingsFile()));
    }

    // createEditor hands over ownership. The editor's destructor reports to its processor, so the
    // editor must go first, which is why local processors are declared before their editors.
    static std::unique_ptr<juce::AudioProcessorEditor> openEditor (MarrowickTemplateAudioProcessor& processor)
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    }

    // Relies on the inner editor being the window's first child. The reference is valid only as
    // long as the window.
    static juce::Component& innerEditorOf (juce::Component& editor) { return *editor.getChildComponent (0); }

    MarrowickTemplateAudioProcessor processor;
};

struct StoredZoomCase
{
    // A null pointer means that no file is written at all.
    const char* stored;
    int width;
    int height;
};

TEST_F (PluginEditorTest, Window_OpensAtTheStoredZoomLimitedToItsRange)
{
    const StoredZoomCase cases[] {
        { nullptr, 392, 393 }, // first use: no settings file
        { "1.3", 509, 510 },   // not snapped to the zoom buttons' steps
        { "2", 784, 786 },
        { "5.0", 784, 786 },
        { "0.1", 313, 314 },
        { "0", 313, 314 },
        { "garbage", 313, 314 }, // reads as 0
        { "nan", 313, 314 },
        { "-inf", 313, 314 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "no file" : c.stored);
        // Removes the file of the case before, so that the cases do not depend on their order.
        settingsFile().deleteFile();

        if (c.stored != nullptr)
            storeScaleText (c.stored);

        MarrowickTemplateAudioProcessor freshProcessor;
        auto editor = openEditor (freshProcessor);

        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_TRUE (editor->isVisible());
        EXPECT_EQ (innerEditorOf (*editor).getBounds(), juce::Rectangle<int> (0, 0, 392, 393));
    }
}

TEST_F (PluginEditorTest, Window_WithAnUnreadableSettingsFileOpensAtZoomOne)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // The text "garbage" in a readable file is found, reads as 0 and is raised to 0.8. A file that
    // cannot be parsed gives no zoom, so the default of 1 applies.
    ASSERT_TRUE (settingsFile().replaceWithText ("this is no settings file <<<"));

    auto editor = openEditor (processor);

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 392, 393));
}

TEST_F (PluginEditorTest, Window_DrawsTheInnerEditorScaledByTheZoom)
{
    // The fixture's processor exists already, but the file still counts because the zoom is read
    // when the editor opens.
    storeScaleText ("2");
    auto editor = openEditor (processor);
    auto& inner = innerEditorOf (*editor);

    EXPECT_EQ (inner.getBounds(), juce::Rectangle<int> (0, 0, 392, 393));
    EXPECT_EQ (inner.getTransform().mat00, 2.0f);
    EXPECT_EQ (inner.getTransform().mat11, 2.0f);
    EXPECT_EQ (inner.getTransform().mat01, 0.0f);
    EXPECT_EQ (inner.getTransform().mat02, 0.0f);
    EXPECT_EQ (inner.getTransform().mat12, 0.0f);
    EXPECT_EQ (editor->getLocalArea (&inner, inner.getLocalBounds()), juce::Rectangle<int> (0, 0, 784, 786));
}

struct PixelCase
{
    const char* what;
    int x;
    int y;
    juce::Colour colour;
};

TEST_F (PluginEditorTest, Window_PaintsThePaletteAtLayoutPointsAtEveryZoom)
{
    // Points of the unscaled layout. The knob points are the centres of the knobs' bounds, such as
    // 31 + 33 = 64 and 184 + 33 = 217 for Speed. The background point lies within the display's
    // bounds, so the display must leave it transparent.
    const PixelCase cases[] {
        { "background", 5, 100, marrowick::Colours::background },
        { "Speed knob disc", 64, 217, marrowick::Colours::blue },
        { "Mix knob disc", 328, 311, marrowick::Colours::red },
    };

    for (auto zoom : { "1", "2" })
    {
        SCOPED_TRACE (zoom);
        storeScaleText (zoom);
        MarrowickTemplateAudioProcessor freshProcessor;
        auto editor = openEditor (freshProcessor);
        // Both zooms are whole numbers, so a layout point falls on a whole pixel: at zoom 2, (64,
        // 217) is read at (128, 434).
        const auto scale = juce::String (zoom).getIntValue();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_EQ (image.getPixelAt (c.x * scale, c.y * scale).getARGB(), c.colour.getARGB());
        }
    }
}

TEST_F (PluginEditorTest, ZoomButtons_StepTheWindowAndStoreTheZoomOnEveryClick)
{
    struct Step
    {
        bool zoomIn;
        int width;
        int height;
    };
    // A click moves the zoom by 0.2, so five clicks lead from 1.0 to 2.0 and the sixth changes
    // nothing. The sizes on the way down match those on the way up until the last.
    const Step steps[] {
        { true, 470, 471 },
        { true, 548, 550 },
        { true, 627, 628 },
        { true, 705, 707 },
        { true, 784, 786 },
        { true, 784, 786 }, // at the limit
        { false, 705, 707 },
        { false, 627, 628 },
        { false, 548, 550 },
        { false, 470, 471 },
        { false, 391, 392 }, // 2.0 minus five single-precision steps is 0.99999982
    };

    auto editor = openEditor (processor);
    {
        // In a block of its own, since the driver takes the editor off the desktop when it goes
        // and so must go before editor.reset().
        MouseDriver mouse (*editor);

        for (auto& step : steps)
        {
            SCOPED_TRACE (juce::String (step.width) + " by " + juce::String (step.height));
            // Worked out anew for each click because the buttons move with the zoom. The width is
            // already truncated, so 470 gives 1.199 instead of 1.2, which still lands within the
            // 20-unit buttons.
            const auto scale = (float) editor->getWidth() / 392.0f;
            const auto target = step.zoomIn ? juce::Point<float> (385.0f, 386.0f) : juce::Point<float> (6.0f, 6.0f);

            mouse.click (target * scale);

            EXPECT_EQ (editor->getWidth(), step.width);
            EXPECT_EQ (editor->getHeight(), step.height);
        }
    }

    marrowick::PreferenceManager reader;
    // No zoom can be -1.0, so that fallback would show that nothing was stored.
    EXPECT_EQ ((float) reader.getPreference ("EditorScale", -1.0), 0.99999982f);

    editor.reset();
    MarrowickTemplateAudioProcessor nextInstance;
    auto reopened = openEditor (nextInstance);
    // The zoom is stored unrounded, so a new instance opens one unit smaller each way than at 1.0.
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (0, 0, 391, 392));
}

TEST_F (PluginEditorTest, ZoomOut_AtTheLowestZoomStillStoresTheLimitedZoom)
{
    storeScaleText ("0.1");
    auto editor = openEditor (processor);
    MouseDriver mouse (*editor);

    // At zoom 0.8 this is (6.25, 6.25) in the layout, inside the zoom-out button. The size cannot
    // change, but the file's 0.1 must be replaced by 0.8.
    mouse.click ({ 5.0f, 5.0f });

    EXPECT_EQ (editor->getBounds().getWidth(), 313);
    EXPECT_EQ (editor->getBounds().getHeight(), 314);
    marrowick::PreferenceManager reader;
    EXPECT_EQ ((float) reader.getPreference ("EditorScale", -1.0), 0.8f);
}

TEST_F (PluginEditorTest, Closing_WithADialogOpenAndAChangeMessagePendingCrashesNothing)
{
    auto editor = openEditor (processor);
    {
        MouseDriver mouse (*editor);
        mouse.click ({ 368.0f, 26.0f }); // the preset bar's save button
    }
    // Stops here if the click opened no dialog, as the rest would then prove nothing about closing
    // with one.
    ASSERT_NE (dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()), nullptr);

    // The change message queued here is still undelivered when the editor goes, because no message
    // loop runs in between.
    processor.getPresetManager().setPresetPath (folder.getChildFile ("Other.mwk").getFullPathName());
    editor.reset();

    // Delivers what was queued, with the editor already gone; the dialog must have gone as well.
    pump (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    auto reopened = openEditor (processor);
    pump (50);
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (0, 0, 392, 393));
}

enum class Kind
{
    NameButton,
    ShapeButton,
    Label,
    Canvas,
    Knob,
    ValueLabel
};

struct ChildCase
{
    Kind kind;
    int x, y, w, h;
};

// A null component matches no kind, since dynamic_cast of null gives null.
bool isKind (juce::Component* c, Kind kind)
{
    switch (kind)
    {
        case Kind::NameButton: return dynamic_cast<marrowick::Marrowick_TextButton*> (c) != nullptr;
        case Kind::ShapeButton: return dynamic_cast<marrowick::Marrowick_ShapeButton*> (c) != nullptr;
        case Kind::Canvas: return dynamic_cast<marrowick::Marrowick_Canvas*> (c) != nullptr;
        case Kind::Knob: return dynamic_cast<marrowick::Marrowick_Knob*> (c) != nullptr;
        case Kind::ValueLabel: return dynamic_cast<marrowick::Marrowick_Label*> (c) != nullptr;
        case Kind::Label:
            // A value label is also a juce::Label, so the plain kind must exclude it, or a mix-up
            // of the two would pass.
            return dynamic_cast<juce::Label*> (c) != nullptr && dynamic_cast<marrowick::Marrowick_Label*> (c) == nullptr;
    }

    return false;
}

TEST_F (PluginEditorTest, InnerEditor_AddsEveryChildInOrderAtItsBounds)
{
    std::vector<ChildCase> cases {
        { Kind::NameButton, 150, 15, 92, 20 },
        { Kind::ShapeButton, 281, 16, 20, 20 },
        { Kind::ShapeButton, 306, 16, 20, 20 },
        { Kind::ShapeButton, 331, 16, 20, 20 },
        { Kind::ShapeButton, 358, 16, 20, 20 },
        { Kind::ShapeButton, 0, 0, 20, 20 },
        { Kind::ShapeButton, 372, 373, 20, 20 },
        { Kind::Label, 15, 15, 150, 20 },
        { Kind::Canvas, 0, 30, 392, 160 },
    };

    const juce::Point<int> knobs[] { { 31, 184 }, { 119, 184 }, { 207, 184 }, { 295, 184 }, { 31, 278 }, { 119, 278 }, { 207, 278 }, { 295, 278 } };

    // Each knob brings three children, knob, name and value in this order, which makes 9 + 8 * 3 =
    // 33 in all. The later tests rely on this: knob i is child 9 + 3 * i.
    for (auto knob : knobs)
    {
        cases.push_back ({ Kind::Knob, knob.x, knob.y, 66, 66 });
        cases.push_back ({ Kind::Label, knob.x, knob.y + 61, 66, 20 });
        cases.push_back ({ Kind::ValueLabel, knob.x, knob.y + 75, 66, 20 });
    }

    auto editor = openEditor (processor);
    auto& inner = innerEditorOf (*editor);

    // Stops on a different count, since the loop would otherwise dereference children that are not
    // there.
    ASSERT_EQ (inner.getNumChildComponents(), (int) cases.size());

    for (int i = 0; i < (int) cases.size(); ++i)
    {
        SCOPED_TRACE ("child " + juce::String (i + 1));
        auto* child = inner.getChildComponent (i);
        EXPECT_TRUE (isKind (child, cases[(size_t) i].kind));
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (cases[(size_t) i].x, cases[(size_t) i].y,
                                                             cases[(size_t) i].w, cases[(size_t) i].h));
        EXPECT_TRUE (child->isVisible());
    }
}

TEST_F (PluginEditorTest, InnerEditor_GivesEachChildItsColoursFontAndText)
{
    using namespace marrowick;
    auto editor = openEditor (processor);
    auto& inner = innerEditorOf (*editor);
    auto colourOf = [&] (int child, int id) { return inner.getChildComponent (child)->findColour (id); };

    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ (colourOf (i, Marrowick_ShapeButton::buttonColourId), Colours::white);
        EXPECT_EQ (colourOf (i, Marrowick_ShapeButton::buttonDownColourId), Colours::grey);
    }

    // The two zoom buttons have the colours of the other four swapped.
    for (int i = 5; i <= 6; ++i)
    {
        EXPECT_EQ (colourOf (i, Marrowick_ShapeButton::buttonColourId), Colours::grey);
        EXPECT_EQ (colourOf (i, Marrowick_ShapeButton::buttonDownColourId), Colours::white);
    }

    auto* title = dynamic_cast<juce::Label*> (inner.getChildComponent (7));
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Dravik 1.0.2");
    EXPECT_EQ (title->getFont(), Fonts::title());
    EXPECT_EQ (title->getJustificationType(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (title->findColour (juce::Label::textColourId), Colours::grey);
    EXPECT_EQ (colourOf (8, Marrowick_Canvas::canvasLineColourId), Colours::blue);

    struct Row
    {
        const char* name;
        juce::Colour colour;
        bool centreMark;
    };
    const Row rows[] { { "Speed", Colours::blue, false }, { "Wow", Colours::blue, true }, { "Flutter", Colours::blue, false }, { "Scrape", Colours::blue, false }, { "Feedback", Colours::blue, false }, { "Stereo", Colours::blue, false }, { "Crosstalk", Colours::red, false }, { "Mix", Colours::red, false } };

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (rows[i].name);
        auto* knob = dynamic_cast<Marrowick_Knob*> (inner.getChildComponent (9 + 3 * i));
        auto* name = dynamic_cast<juce::Label*> (inner.getChildComponent (10 + 3 * i));
        auto* value = dynamic_cast<Marrowick_Label*> (inner.getChildComponent (11 + 3 * i));
        // Stops before the pointers are used, as a changed order of children makes a cast give
        // null.
        ASSERT_TRUE (knob != nullptr && name != nullptr && value != nullptr);

        EXPECT_EQ (knob->findColour (Marrowick_Knob::knobColourId), rows[i].colour);
        EXPECT_EQ (knob->findColour (Marrowick_Knob::knobPointerColourId), Colours::background);
        EXPECT_EQ (knob->centreMark, rows[i].centreMark);

        EXPECT_EQ (name->getText(), rows[i].name);
        EXPECT_EQ (name->getFont(), Fonts::bigger());
        EXPECT_EQ (name->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (name->findColour (juce::Label::textColourId), rows[i].colour);

        EXPECT_EQ (value->findColour (juce::Label::textColourId), rows[i].colour);
        EXPECT_EQ (value->getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}

TEST_F (PluginEditorTest, InnerEditor_BindsEachKnobAndValueLabelToItsParameterInTheWindowOrder)
{
    auto editor = openEditor (processor);
    // This test stores no zoom, so the window opens at 1 and the layout coordinates used below are
    // also the driver's.
    MouseDriver mouse (*editor);
    auto& inner = innerEditorOf (*editor);
    auto& parameters = processor.getParameters();
    const char* order[] { "Speed", "Wow", "Flutter", "Scrape", "Feedback", "Stereo", "Crosstalk", "Mix" };

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (order[i]);
        auto* knob = inner.getChildComponent (9 + 3 * i);
        auto* value = dynamic_cast<marrowick::Marrowick_Label*> (inner.getChildComponent (11 + 3 * i));
        ASSERT_NE (value, nullptr);

        juce::Array<float> before;
        for (auto* p : parameters)
            before.add (p->getValue());

        auto* own = processor.getValueTreeState().getParameter (order[i]);
        const auto centre = knob->getBounds().getCentre().toFloat();
        mouse.press (centre);
        // Dragging up raises a value. The drag goes away from the nearer end, so Mix, which starts
        // at its maximum, goes down; dragged up it could not change and the check would fail.
        mouse.dragBy (own->getValue() < 0.5f ? -50.0f : 50.0f);
        mouse.release (mouse.position());

        // Having changed must equal being this knob's own parameter, which catches a knob that
        // moves nothing as well as one that also moves another parameter.
        for (int p = 0; p < parameters.size(); ++p)
            EXPECT_EQ (parameters[p]->getValue() != before[p], parameters[p] == own) << parameters[p]->getName (20);

        EXPECT_EQ (value->getText(), own->getText (own->getValue(), 100));
    }
}

// The line of a display whose values are all v lies at y = (0.4 v + 0.5) * 160: 80 for 0 and 144 for 1.
bool lineIsAt (juce::Component& canvas, int y, int notY)
{
    // The canvas is drawn alone, without the window's background behind it, so pixels it leaves
    // out stay transparent.
    const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds());
    // Asking for an empty notY as well rules out a line drawn at both heights.
    return image.getPixelAt (200, y) == marrowick::Colours::blue && image.getPixelAt (200, notY).isTransparent();
}

TEST_F (PluginEditorTest, Timer_HandsTheModulationHistoryToTheDisplay)
{
    for (auto& value : processor.envelopeHistory)
        value.store (1.0f);

    auto editor = openEditor (processor);
    auto& canvas = *innerEditorOf (*editor).getChildComponent (8);

    EXPECT_TRUE (lineIsAt (canvas, 80, 144)); // before the first tick: the display's own zeros
    // The timer can fire only while messages are pumped, so the display is looked at again and
    // again until the ones have moved its line to 144.
    EXPECT_TRUE (pumpUntil ([&] { return lineIsAt (canvas, 144, 80); }, 2000));
}
} // namespace
