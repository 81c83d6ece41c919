/*
 * Runs the preset bar: it places its buttons on a parent component and turns clicks into calls on
 * the preset manager. Stepping acts at once, while loading and saving open an asynchronous file
 * dialog whose callback does the work later. The shown name is not set by those actions but
 * follows the manager's change messages. Both dialogs share one chooser member, which has to stay
 * alive until its callback has run.
 */
#include "editor/PresetController.h"

#include "editor/look/Marrowick_Colours.h"
#include "params/Marrowick_ProductConstants.h"

namespace marrowick
{
namespace
{
// JUCE 7.0.5 reveals a file on Linux by handing its folder to /bin/sh inside double quotes, so "$(...)", a
// backtick or a quote in a folder name would run commands. The opener gets the folder as one argument instead.
void revealInFileBrowser (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();

    if (! folder.isDirectory())
        return;

    juce::ChildProcess opener;
    // The 0 asks for no output to be captured. Destroying opener at the end of the scope does not
    // end the started process.
    opener.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0);
#else
    file.revealToUser();
#endif
}
} // namespace

bool PresetController::useNativeDialogs = true;

PresetController::PresetController (juce::Component& parent, PresetManager& manager, int width)
    : presetManager (manager)
{
    // With a width of 392 the name spans x 150 to 242, centred, and the icons below start at 281,
    // 306, 331 and 358.
    presetNameButton.setBounds (150, 15, width - 300, 20);
    presetNameButton.setText (presetManager.getPresetName());
    parent.addAndMakeVisible (presetNameButton);

    struct IconButton
    {
        Marrowick_ShapeButton& button;
        int x;
        int shape;
    };

    const IconButton iconButtons[] { { previousButton, width - 111, 2 },
                                     { nextButton, width - 86, 3 },
                                     { loadButton, width - 61, 5 },
                                     { saveButton, width - 34, 4 } };

    for (auto& icon : iconButtons)
    {
        icon.button.setBounds (icon.x, 16, 20, 20);
        icon.button.setShape (icon.shape);
        icon.button.setColour (Marrowick_ShapeButton::buttonColourId, Colours::white);
        icon.button.setColour (Marrowick_ShapeButton::buttonDownColourId, Colours::grey);
        icon.button.addListener (this);
        parent.addAndMakeVisible (icon.button);
    }

    presetManager.addChangeListener (this);
    presetNameButton.addMouseListener (this, false);

    loadCallback = [this] (const juce::FileChooser& chooser) {
        const auto file = chooser.getResult();

        // A cancelled dialog gives an empty file, which leaves the current preset alone.
        if (file != juce::File())
            presetManager.loadPreset (file);
    };

    saveCallback = [this] (const juce::FileChooser& chooser) {
        auto file = chooser.getResult();

        if (file == juce::File())
            return;

#if JUCE_LINUX || JUCE_BSD
        file = withPresetExtension (file);
#endif

        presetManager.savePreset (file);
    };
}

PresetController::~PresetController()
{
    // The manager is not owned and would go on calling a destroyed listener. The icon buttons need
    // no such step, as they are members and go with this object.
    presetManager.removeChangeListener (this);
    presetNameButton.removeMouseListener (this);
}

void PresetController::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        openSavePresetDialog();

    if (button == &previousButton)
        presetManager.loadPreviousPreset();

    if (button == &nextButton)
        presetManager.loadNextPreset();

    if (button == &loadButton)
        openLoadPresetDialog (false);
}

void PresetController::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetNameButton.setText (presetManager.getPresetName());
}

void PresetController::mouseDown (const juce::MouseEvent& event)
{
    // Command is tested first, so it wins when Alt is held too. On Windows and Linux isCommandDown
    // means Ctrl.
    if (event.mods.isCommandDown())
        revealInFileBrowser (juce::File (presetManager.getPresetPath()));
    else if (event.mods.isAltDown())
        openLoadPresetDialog (false);
    else
        openLoadPresetDialog (true);
}

void PresetController::openLoadPresetDialog (bool atCurrentPreset)
{
    const juce::File initialLocation (atCurrentPreset ? presetManager.getPresetPath() : kProductPresetPath);

    // Assigning a new chooser destroys the previous one, so the bar has at most one dialog open,
    // for loading or saving.
    fileChooser = std::make_unique<juce::FileChooser> ("Load Preset", initialLocation, kPresetExtension,
                                                       useNativeDialogs, false, nullptr);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              loadCallback, nullptr);
}

void PresetController::openSavePresetDialog()
{
    // Passing the path through juce::File gives it the platform's separators, which the folder
    // match depends on. For a factory preset the dialog then suggests the User folder.
    const auto currentPath = juce::File (presetManager.getPresetPath()).getFullPathName();
    const juce::File initialFile (moveFromFactoryToUser (currentPath, juce::File::getSeparatorChar()));

    fileChooser = std::make_unique<juce::FileChooser> ("Save Preset", initialFile, kPresetExtension,
                                                       useNativeDialogs, false, nullptr);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              saveCallback, nullptr);
}

juce::String PresetController::moveFromFactoryToUser (const juce::String& fullPath, juce::juce_wchar separator)
{
    // With a separator on both sides only whole folder names match: /a/Factory/x becomes
    // /a/User/x, while /a/Factory2/x stays as it is. Case has to match too.
    const juce::String slash = juce::String::charToString (separator);
    return fullPath.replace (slash + "Factory" + slash, slash + "User" + slash, false);
}

juce::File PresetController::withPresetExtension (const juce::File& file)
{
    const auto extension = kPresetExtension.fromLastOccurrenceOf (".", true, false);

    if (file.hasFileExtension (extension))
        return file;

    // Appends to the full name instead of replacing a suffix, so dots in a name survive: with the
    // extension .abc, Warm.v2 becomes Warm.v2.abc.
    return file.getSiblingFile (file.getFileName() + extension);
}
} // namespace marrowick
