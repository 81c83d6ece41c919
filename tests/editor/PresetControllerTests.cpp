/*
 * Tests a preset bar by sending it mouse input and working the JUCE file dialogs it opens, against
 * preset files written to disk. Two table tests first check the text and file helpers that need no
 * bar. The fixture then writes three presets and builds the controller on a bare parent component
 * with the processor's own preset manager, so results are read back from the manager's path, a
 * parameter value and the pixels of the name button. Dialog clicks and label changes take effect
 * through the message loop, so tests pump it until a condition holds. A derived fixture puts a
 * script first on PATH to record what the bar hands to the system's opener.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/MouseDriver.h"

#include "editor/PresetController.h"
#include "editor/controls/Marrowick_TextButton.h"
#include "params/Marrowick_ProductConstants.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace
{
struct SwapCase
{
    const char* path;
    // Passed in rather than taken from the platform, so Windows paths can be checked on any
    // system.
    juce::juce_wchar separator;
    const char* expected;
};

// A folder counts when its whole name is Factory, in that case, with the given separator on both
// sides. Factory2, OldFactory, factory and the file Factory.mwk therefore stay as they are.
// Repeated matches are all swapped: "/Factory/p/Factory/A.mwk" gives "/User/p/User/A.mwk". Text
// with forward slashes is unchanged when the separator is a backslash.
TEST (PresetController, MoveFromFactoryToUser_SwapsOnlyWholeFactoryFolders)
{
    const SwapCase cases[] {
        { "/Library/Audio/Presets/Marrowick/Dravik/Factory/Default.mwk", '/',
          "/Library/Audio/Presets/Marrowick/Dravik/User/Default.mwk" },
        { "C:\\Program Files\\Common Files\\Marrowick\\Dravik\\Presets\\Factory\\Default.mwk", '\\',
          "C:\\Program Files\\Common Files\\Marrowick\\Dravik\\Presets\\User\\Default.mwk" },
        { "/usr/local/share/Marrowick/Dravik/Factory/Default.mwk", '/',
          "/usr/local/share/Marrowick/Dravik/User/Default.mwk" },
        // the text as held on Windows before juce::File has made it native
        { "C:/Program Files/Common Files/Marrowick/Dravik/Presets/Factory/Default.mwk", '\\',
          "C:/Program Files/Common Files/Marrowick/Dravik/Presets/Factory/Default.mwk" },
        { "/p/User/Mine.mwk", '/', "/p/User/Mine.mwk" },
        { "/p/factory/A.mwk", '/', "/p/factory/A.mwk" },
        { "/p/Factory2/A.mwk", '/', "/p/Factory2/A.mwk" },
        { "/p/OldFactory/A.mwk", '/', "/p/OldFactory/A.mwk" },
        { "/p/Factory.mwk", '/', "/p/Factory.mwk" },
        { "/Factory/p/Factory/A.mwk", '/', "/User/p/User/A.mwk" },
        { "C:\\a\\Factory\\b\\Factory\\A.mwk", '\\', "C:\\a\\User\\b\\User\\A.mwk" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (marrowick::PresetController::moveFromFactoryToUser (c.path, c.separator), c.expected);
    }
}

struct ExtensionCase
{
    const char* chosen;
    const char* saved;
};

// An existing extension is recognised whatever its case, so "Mine.MWK" is kept. Any other suffix
// counts as part of the name and is not replaced: "Mine.v2" becomes "Mine.v2.mwk".
TEST (PresetController, WithPresetExtension_CompletesANameTypedWithoutIt)
{
    const ExtensionCase cases[] { { "/p/User/Mine", "/p/User/Mine.mwk" },
                                  { "/p/User/Mine.mwk", "/p/User/Mine.mwk" },
                                  { "/p/User/Mine.MWK", "/p/User/Mine.MWK" },
                                  { "/p/User/Mine.v2", "/p/User/Mine.v2.mwk" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        EXPECT_EQ (marrowick::PresetController::withPresetExtension (juce::File (c.chosen)), juce::File (c.saved));
    }
}

// Searches depth first, testing a child before that child's own descendants, and returns the first
// match or null. The root itself is not tested.
juce::Component* findChild (juce::Component& root, const std::function<bool (juce::Component&)>& matches)
{
    for (auto* child : root.getChildren())
    {
        if (matches (*child))
            return child;

        if (auto* found = findChild (*child, matches))
            return found;
    }

    return nullptr;
}

// The open file dialog, as JUCE shows it (the tests keep the desktop's own chooser out of the way).
struct OpenDialog
{
    // Picks up whatever component is modal at this moment, so build one after the dialog has
    // opened, and a new one for each dialog. With no modal component, or one of another type, the
    // casts give null and the object tests false. The pointers are not owned and must not be used
    // once the dialog has closed.
    OpenDialog()
        : box (dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
    {
        if (box != nullptr)
            browser = dynamic_cast<juce::FileBrowserComponent*> (
                findChild (*box, [] (auto& c) { return dynamic_cast<juce::FileBrowserComponent*> (&c) != nullptr; }));
    }

    // Check this before calling the other members, which use the pointers without testing them.
    explicit operator bool() const { return box != nullptr && browser != nullptr; }

    juce::File proposed() const { return browser->getSelectedFile (0); }

    // Chooses a name in a folder and presses the dialog's action button, as a person would.
    void choose (const juce::File& chosenFolder, const juce::String& name)
    {
        // The name stands for a file inside the browser's root, so the folder is set before the
        // name.
        browser->setRoot (chosenFolder);
        browser->setFileName (name);
        // The verb depends on whether the browser loads or saves; asking for it lets one helper
        // serve both dialogs.
        press (browser->getActionVerb());
    }

    void cancel() { press ("Cancel"); }

    // Finds the button by its visible text. triggerClick only posts the click, so the dialog is
    // still open when this returns and callers must pump messages before looking at the result. A
    // failed assertion here leaves this helper, not the calling test.
    void press (const juce::String& buttonText)
    {
        auto* button = dynamic_cast<juce::Button*> (findChild (*box, [&] (auto& c) {
            auto* b = dynamic_cast<juce::TextButton*> (&c);
            return b != nullptr && b->getButtonText() == buttonText;
        }));
        ASSERT_NE (button, nullptr) << buttonText;
        button->triggerClick();
    }

    juce::FileChooserDialogBox* box = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
};

class PresetBarTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();

        factory = folder.getChildFile ("Presets/Factory");
        user = folder.getChildFile ("Presets/User");
        ASSERT_TRUE (factory.createDirectory());
        ASSERT_TRUE (user.createDirectory());

        // The three values differ, so wow() tells which preset was loaded. The names sort as A, B,
        // C, which gives B a neighbour on both sides and lets steps from A or C show the wrap.
        writePreset (factory.getChildFile ("A.mwk"), -40.0f);
        writePreset (factory.getChildFile ("B.mwk"), 0.0f);
        writePreset (factory.getChildFile ("C.mwk"), 40.0f);

        parent.setSize (392, 393);
        controller = std::make_unique<marrowick::PresetController> (parent, store(), 392);
    }

    void TearDown() override
    {
        // The bar goes first, then messages already posted get a chance to run while the parent
        // and the processor still exist.
        controller.reset();
        pump (50);
        EditorTest::TearDown();
    }

    static void writePreset (const juce::File& file, float wow)
    {
        juce::XmlElement preset ("Marrowick");
        preset.setAttribute ("product", "Dravik");
        preset.setAttribute ("version", "1.0.2");
        // Child elements belong to the element that created them, so the pointers here need no
        // deleting and last as long as preset does.
        auto* parameters = preset.createNewChildElement ("Parameters");
        auto* parameter = parameters->createNewChildElement ("PARAM");
        parameter->setAttribute ("id", "Wow");
        parameter->setAttribute ("value", wow);
        ASSERT_TRUE (preset.writeTo (file));
    }

    marrowick::PresetManager& store() { return processor.getPresetManager(); }
    juce::File currentPreset() { return juce::File (store().getPresetPath()); }
    // The raw value is in the parameter's own units, here -40 to 40 in the written presets, not
    // the 0 to 1 position that hosts use.
    float wow() { return processor.getValueTreeState().getRawParameterValue ("Wow")->load(); }

    // The controller's buttons are the parent's first children, so an index from the enum below
    // selects one. An index past the last child would dereference null.
    juce::Component& button (int index) { return *parent.getChildComponent (index); }
    // Bounds are relative to the parent, which is also the component the MouseDriver is built on,
    // so the point can be passed to it as it is.
    juce::Point<float> centreOf (int index) { return button (index).getBounds().getCentre().toFloat(); }

    // The name button draws exactly what a text button with that text draws.
    bool showsName (const juce::String& name)
    {
        auto& nameButton = button (0);
        marrowick::Marrowick_TextButton reference;
        reference.setSize (nameButton.getWidth(), nameButton.getHeight());
        reference.setText (name);

        // Both images cover local bounds of the same size, so one x, y pair addresses the same
        // spot in each, and a single differing pixel is enough to reject the name.
        const auto shown = nameButton.createComponentSnapshot (nameButton.getLocalBounds());
        const auto expected = reference.createComponentSnapshot (reference.getLocalBounds());

        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    return false;

        return true;
    }

    // For names that change after a click or a new path: the label catches up while messages are
    // pumped, so comparing straight away could still see the old text.
    bool waitForName (const juce::String& name)
    {
        return pumpUntil ([&] { return showsName (name); });
    }

    static bool waitForNoDialog()
    {
        return pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    // Members are destroyed in reverse order, so the controller declared below goes before the
    // parent and the processor it was given. Keep it after them.
    MarrowickTemplateAudioProcessor processor;
    juce::Component parent;
    std::unique_ptr<marrowick::PresetController> controller;
    juce::File factory, user;
};

// Indices of the bar's buttons among the parent's children.
enum
{
    // The order must match the order in which the controller adds its buttons to the parent: the
    // name button is child 0 and the save button child 4.
    nameButton,
    previousButton,
    nextButton,
    loadButton,
    saveButton
};

TEST_F (PresetBarTest, Buttons_ArePlacedFirstOnTheParentAndTheNameStartsAtTheStoresPreset)
{
    const juce::Rectangle<int> bounds[] { { 150, 15, 92, 20 }, { 281, 16, 20, 20 }, { 306, 16, 20, 20 }, { 331, 16, 20, 20 }, { 358, 16, 20, 20 } };

    // Fatal on a mismatch, because the loop below dereferences children 0 to 4.
    ASSERT_EQ (parent.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (button (i).getBounds(), bounds[i]) << i;

    EXPECT_TRUE (showsName ("Default"));
    // Shows that the pixel comparison can tell apart two texts that differ by one letter, so the
    // positive checks mean something.
    EXPECT_FALSE (showsName ("Defaul"));
}

// Starting at B, next loads C, next again wraps round to A, and previous wraps back to C. The
// first step is split into press and release to show that loading happens on the press.
TEST_F (PresetBarTest, StepButtons_LoadTheNeighboursOnMouseDownAndTheNameFollows)
{
    store().setPresetPath (factory.getChildFile ("B.mwk").getFullPathName());
    MouseDriver mouse (parent);

    mouse.press (centreOf (nextButton));
    EXPECT_EQ (currentPreset(), factory.getChildFile ("C.mwk")); // before the release
    mouse.release (centreOf (nextButton));
    EXPECT_NEAR (wow(), 40.0f, 1.0e-4f); // through the normalised position and back
    EXPECT_TRUE (waitForName ("C"));

    mouse.click (centreOf (nextButton));
    EXPECT_EQ (currentPreset(), factory.getChildFile ("A.mwk"));
    EXPECT_TRUE (waitForName ("A"));

    mouse.click (centreOf (previousButton));
    EXPECT_EQ (currentPreset(), factory.getChildFile ("C.mwk"));
    EXPECT_TRUE (waitForName ("C"));
}

TEST_F (PresetBarTest, LoadButton_OpensAtTheMissingProductFolderAndLoadsTheChosenFile)
{
    // The case under test is a folder that does not exist, so a machine that has it stops here
    // instead of testing something else.
    ASSERT_FALSE (juce::File (marrowick::kProductPresetPath).exists());
    MouseDriver mouse (parent);

    mouse.click (centreOf (loadButton));
    OpenDialog dialog;
    ASSERT_TRUE (dialog);
    EXPECT_EQ (dialog.box->getName(), "Load Preset");
    EXPECT_FALSE (dialog.browser->isSaveMode());
    EXPECT_EQ (dialog.proposed(), juce::File (marrowick::kProductPresetPath));
    // Suitability is decided by the file name, so the .txt path need not exist to be turned down.
    EXPECT_TRUE (dialog.browser->isFileSuitable (factory.getChildFile ("A.mwk")));
    EXPECT_FALSE (dialog.browser->isFileSuitable (factory.getChildFile ("A.txt")));

    dialog.choose (factory, "A.mwk");

    EXPECT_TRUE (waitForNoDialog());
    // The dialog's click and the load that follows run from the message loop, so the path is
    // awaited before the value and the label are checked.
    EXPECT_TRUE (pumpUntil ([&] { return currentPreset() == factory.getChildFile ("A.mwk"); }));
    EXPECT_NEAR (wow(), -40.0f, 1.0e-4f); // through the normalised position and back
    EXPECT_TRUE (waitForName ("A"));
}

struct SaveCase
{
    const char* what;
    // Held as strings, not pointers, because these paths are built at run time from temporaries
    // that would be gone before the loop reads them.
    juce::String current;
    juce::String proposed;
};

// A preset in Presets/Factory is proposed under the same file name in Presets/User, while one
// already in User is proposed as itself. An instance still at the default path gets
// User/Default.mwk under the product folder.
TEST_F (PresetBarTest, SaveButton_ProposesTheUserFolderBesideTheFactoryFolder)
{
    const SaveCase cases[] {
        { "factory preset", factory.getChildFile ("B.mwk").getFullPathName(),
          user.getChildFile ("B.mwk").getFullPathName() },
        { "user preset", user.getChildFile ("Mine.mwk").getFullPathName(),
          user.getChildFile ("Mine.mwk").getFullPathName() },
        { "new instance", marrowick::kDefaultPresetPath, marrowick::kProductPresetPath + "/User/Default.mwk" },
    };

    MouseDriver mouse (parent);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store().setPresetPath (c.current);

        mouse.click (centreOf (saveButton));
        OpenDialog dialog;
        ASSERT_TRUE (dialog);
        EXPECT_EQ (dialog.box->getName(), "Save Preset");
        EXPECT_TRUE (dialog.browser->isSaveMode());
        EXPECT_EQ (dialog.proposed(), juce::File (c.proposed));

        dialog.cancel();
        // The next row finds its dialog by asking for the modal component, so this one must be
        // gone first.
        EXPECT_TRUE (waitForNoDialog());
    }
}

TEST_F (PresetBarTest, SaveDialog_WritesABareNameWithTheExtensionAndMakesItCurrent)
{
    store().setPresetPath (factory.getChildFile ("C.mwk").getFullPathName());
    // Moves the state away from the preset file before saving. The argument is a position from 0
    // to 1, not a value in the units wow() returns.
    processor.getValueTreeState().getParameter ("Wow")->setValueNotifyingHost (0.25f);
    MouseDriver mouse (parent);

    mouse.click (centreOf (saveButton));
    OpenDialog dialog;
    ASSERT_TRUE (dialog);
    dialog.choose (user, "Mine");

    const auto saved = user.getChildFile ("Mine.mwk");
    EXPECT_TRUE (pumpUntil ([&] { return currentPreset() == saved; }));
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (user.getChildFile ("Mine").exists());
    EXPECT_TRUE (waitForName ("Mine"));

    // the saved file is found by stepping: it is the only one in its folder
    mouse.click (centreOf (nextButton));
    EXPECT_EQ (currentPreset(), saved);
}

// As with the bundle copied alone: the User folder that the dialog proposes does not exist.
TEST_F (PresetBarTest, SaveDialog_IntoAMissingFolderWarnsAndKeepsTheName)
{
    // Static so that the lambdas below, which capture nothing, can reach it.
    static juce::StringArray messages;
    const auto shownBefore = marrowick::PresetManager::warningBox;
    // Collects the warning text instead of showing a box that would wait for a person.
    marrowick::PresetManager::warningBox = [] (const juce::String&, const juce::String& message) {
        messages.add (message);
    };

    // Leaves the proposed path, User/C.mwk, without a parent folder.
    ASSERT_TRUE (user.deleteRecursively());
    const auto current = factory.getChildFile ("C.mwk");
    store().setPresetPath (current.getFullPathName());
    EXPECT_TRUE (waitForName ("C"));
    MouseDriver mouse (parent);

    mouse.click (centreOf (saveButton));
    OpenDialog dialog;
    ASSERT_TRUE (dialog);
    EXPECT_EQ (dialog.proposed(), user.getChildFile ("C.mwk"));
    dialog.press (dialog.browser->getActionVerb());

    EXPECT_TRUE (pumpUntil ([] { return ! messages.isEmpty(); }));
    // Comparing the whole list checks the wording and also that exactly one warning was given. The
    // preset is named without its extension.
    EXPECT_EQ (messages, juce::StringArray ("Unable to save preset \"C\": there is no folder \""
                                            + user.getFullPathName() + "\"."));
    EXPECT_EQ (currentPreset(), current);
    EXPECT_TRUE (showsName ("C"));
    EXPECT_FALSE (user.exists());

    // The hook is shared by the whole process, so it has to be put back for the tests that run
    // after this one.
    marrowick::PresetManager::warningBox = shownBefore;
}

TEST_F (PresetBarTest, CancelledDialogs_ChangeNothing)
{
    const auto current = factory.getChildFile ("B.mwk");
    store().setPresetPath (current.getFullPathName());
    EXPECT_TRUE (waitForName ("B"));
    const auto wowBefore = wow();
    MouseDriver mouse (parent);

    for (auto index : { loadButton, saveButton })
    {
        SCOPED_TRACE (index);
        mouse.click (centreOf (index));
        OpenDialog dialog;
        ASSERT_TRUE (dialog);
        // Another folder and name are entered first, so that cancelling has a real choice to
        // discard.
        dialog.browser->setRoot (user);
        dialog.browser->setFileName ("Other.mwk");
        dialog.cancel();
        EXPECT_TRUE (waitForNoDialog());
        // Gives a load or save that wrongly followed the cancel time to happen before the checks
        // below.
        pump (50);
    }

    EXPECT_EQ (currentPreset(), current);
    EXPECT_EQ (wow(), wowBefore);
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (showsName ("B"));
}

TEST_F (PresetBarTest, SecondDialog_ReplacesTheFirst)
{
    MouseDriver mouse (parent);
    // Called directly rather than by clicks, because an open modal dialog keeps mouse input from
    // reaching the bar.
    controller->openLoadPresetDialog (true);
    controller->openSavePresetDialog();
    pump (50);

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    OpenDialog dialog;
    ASSERT_TRUE (dialog);
    EXPECT_EQ (dialog.box->getName(), "Save Preset");
}

TEST_F (PresetBarTest, NameFollowsARestoredHostState)
{
    // A second processor produces the state, so the bar's own manager learns of preset C only
    // through the restore.
    MarrowickTemplateAudioProcessor saved;
    saved.getPresetManager().setPresetPath (factory.getChildFile ("C.mwk").getFullPathName());
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (waitForName ("C"));
}

// Closes the bar at three awkward moments: just after the path changed, with a dialog open, and
// with a click on that dialog still queued. Between them a new controller is built on the same
// parent.
TEST_F (PresetBarTest, ClosingWithAChangeMessagePendingOrADialogOpenIsSafe)
{
    MouseDriver mouse (parent);
    // No pumping between this and the reset, so a notification still queued is delivered when the
    // controller no longer exists.
    store().setPresetPath (factory.getChildFile ("A.mwk").getFullPathName());
    controller.reset();
    pump (50);

    controller = std::make_unique<marrowick::PresetController> (parent, store(), 392);
    // Checked without pumping: a new bar reads the store's current preset while it is being built.
    EXPECT_TRUE (showsName ("A"));

    controller->openSavePresetDialog();
    ASSERT_TRUE (OpenDialog());
    controller.reset();
    EXPECT_TRUE (waitForNoDialog());

    controller = std::make_unique<marrowick::PresetController> (parent, store(), 392);
    controller->openLoadPresetDialog (false);
    OpenDialog dialog;
    ASSERT_TRUE (dialog);
    dialog.choose (factory, "B.mwk"); // the click is still on its way when the bar goes
    controller.reset();
    pump (200);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // Still A: the queued click that chose B.mwk must not load anything once its bar has gone.
    EXPECT_EQ (currentPreset(), factory.getChildFile ("A.mwk"));
}

// A stand-in for the file manager's opener, first on the search path, that writes down its arguments.
class RevealTest : public PresetBarTest
{
protected:
    void SetUp() override
    {
        PresetBarTest::SetUp();

        log = folder.getChildFile ("opened.txt");
        auto opener = folder.getChildFile ("bin/xdg-open");
        ASSERT_TRUE (opener.getParentDirectory().createDirectory());
        // Quoting "$@" keeps an argument with spaces or quotes in one piece, so the log shows
        // exactly how the path was split. The text is written without a byte order mark and with
        // plain line feeds, since either a mark before "#!" or a carriage return after the
        // interpreter's name would stop the script from starting.
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >> '"
                                                 + log.getFullPathName() + "'\necho end >> '" + log.getFullPathName()
                                                 + "'\n",
                                             false, false, "\n"));
        // A file without this permission is passed over when PATH is searched.
        ASSERT_TRUE (opener.setExecutePermission (true));

        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        // Put in front of the old value, not in its place, so this opener is found first and
        // ordinary commands still resolve.
        setenv ("PATH", (opener.getParentDirectory().getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

        savedWorkingDirectory = juce::File::getCurrentWorkingDirectory();
        // A command that creates a file by a relative name now leaves it inside the test folder,
        // where the last test searches.
        folder.setAsCurrentWorkingDirectory();
    }

    void TearDown() override
    {
        // Still empty if SetUp stopped at a failed assertion before storing it. TearDown runs even
        // then, and must not overwrite PATH with a value that was never saved.
        if (savedWorkingDirectory != juce::File())
        {
            setenv ("PATH", savedPath.toRawUTF8(), 1);
            savedWorkingDirectory.setAsCurrentWorkingDirectory();
        }

        PresetBarTest::TearDown();
    }

    // One line per argument, then "end", for each start of the opener.
    juce::String openerLog()
    {
        // The opener is a separate process, so the log is polled until its closing line arrives.
        // If the wait runs out, the partial text is returned and the caller's comparison shows
        // what was missing.
        pumpUntil ([&] { return log.loadFileAsString().endsWith ("end\n"); }, 5000);
        return log.loadFileAsString();
    }

    juce::File log;
    juce::String savedPath;
    juce::File savedWorkingDirectory;
};

struct ModifierCase
{
    const char* what;
    int keys;
    bool rightButton;
    // Read as text by the loop: "reveal" expects the opener and no dialog, "current" a dialog at
    // the current preset, and "product folder" a dialog at the product path.
    const char* opens;
};

// Command takes precedence over alt when both are held. Shift and the right button act like a
// plain press.
TEST_F (RevealTest, NameButton_ModifiersChooseRevealOrWhereTheLoadDialogOpens)
{
    const ModifierCase cases[] {
        { "plain press", 0, false, "current" },
        { "right button", 0, true, "current" },
        { "shift", juce::ModifierKeys::shiftModifier, false, "current" },
        { "alt", juce::ModifierKeys::altModifier, false, "product folder" },
        { "command", juce::ModifierKeys::commandModifier, false, "reveal" },
        { "command and alt", juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, false, "reveal" },
    };

    const auto current = factory.getChildFile ("B.mwk");
    store().setPresetPath (current.getFullPathName());

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The script appends, and openerLog stops waiting at a final "end", so a log left from an
        // earlier row would be taken for this one's.
        log.deleteFile();
        MouseDriver mouse (parent);
        mouse.holdKeys (juce::ModifierKeys (c.keys));

        if (c.rightButton)
        {
            // JUCE's mouse source takes the button from the event's flags
            auto* peer = parent.getPeer();
            const auto at = centreOf (nameButton);
            const auto now = juce::Time::currentTimeMillis();
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    now);
            // The same position with no button held, 10 ms later, is the release that completes
            // the click.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    now + 10);
        }
        else
        {
            mouse.click (centreOf (nameButton));
        }

        OpenDialog dialog;

        if (juce::String (c.opens) == "reveal")
        {
            EXPECT_FALSE (dialog);
            // The opener gets one argument, the folder that holds the preset and not the preset
            // file: for Factory/B.mwk the log is the Factory path, then "end".
            EXPECT_EQ (openerLog(), factory.getFullPathName() + "\nend\n");
            continue;
        }

        ASSERT_TRUE (dialog);
        EXPECT_EQ (dialog.box->getName(), "Load Preset");
        EXPECT_EQ (dialog.proposed(), juce::String (c.opens) == "current" ? current
                                                                          : juce::File (marrowick::kProductPresetPath));
        dialog.cancel();
        EXPECT_TRUE (waitForNoDialog());
        // Opening a dialog must not start the opener as well.
        EXPECT_FALSE (log.exists());
    }
}

// Each name would run a command if the path were pasted into a shell line. The first two expand
// even inside double quotes, the third closes a double quote and the fourth closes a single quote.
// The log must show the name unchanged, as one argument.
TEST_F (RevealTest, Reveal_HandsAHostileFolderNameToTheOpenerAsOneArgument)
{
    const char* names[] { "presets$(touch PWNED)x", "presets`touch PWNED`x", "presets\"; touch PWNED; \"x",
                          "presets'; touch PWNED; 'x" };

    for (auto* name : names)
    {
        SCOPED_TRACE (name);
        log.deleteFile();
        const auto hostile = folder.getChildFile (name);
        ASSERT_TRUE (hostile.createDirectory());
        writePreset (hostile.getChildFile ("Default.mwk"), 0.0f);
        store().setPresetPath (hostile.getChildFile ("Default.mwk").getFullPathName());

        MouseDriver mouse (parent);
        mouse.holdKeys (juce::ModifierKeys (juce::ModifierKeys::commandModifier));
        mouse.click (centreOf (nameButton));

        EXPECT_EQ (openerLog(), hostile.getFullPathName() + "\nend\n");
        // The log can be complete before a stray command has run, so wait a little before
        // searching for its file.
        pump (200);
        // The pattern has to match a whole file name, so the test folders, which merely contain
        // the word, are not counted.
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, true, "PWNED").isEmpty());
    }
}
} // namespace
