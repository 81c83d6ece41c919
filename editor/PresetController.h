#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Marrowick_ShapeButton.h"
#include "editor/controls/Marrowick_TextButton.h"
#include "params/PresetManager.h"

#include <functional>
#include <memory>

namespace marrowick
{
// The preset bar: the current preset's name and four icon buttons placed on a parent component. All preset work is
// the store's; the bar only calls it and shows the store's current name.
class PresetController : public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::MouseListener
{
public:
    PresetController (juce::Component& parent, PresetManager& presetManager, int width);
    ~PresetController() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& event) override;

    void openLoadPresetDialog (bool atCurrentPreset);
    void openSavePresetDialog();

    // Moves a path from a whole folder named "Factory" to the folder "User" beside it; `separator` is the
    // platform's, as juce::File writes full paths there.
    static juce::String moveFromFactoryToUser (const juce::String& fullPath, juce::juce_wchar separator);

    // A name typed into a save dialog without the preset extension gets it appended, as the macOS dialog does,
    // so that stepping finds the saved file.
    static juce::File withPresetExtension (const juce::File& file);

    // The dialogs use the desktop's own file chooser where one is installed. The tests set this to false
    // (tests/TestSeams.cpp), so that they drive JUCE's dialog on any machine.
    static bool useNativeDialogs;

private:
    PresetManager& presetManager;
    Marrowick_TextButton presetNameButton;
    Marrowick_ShapeButton previousButton;
    Marrowick_ShapeButton nextButton;
    Marrowick_ShapeButton saveButton;
    Marrowick_ShapeButton loadButton;
    std::function<void (const juce::FileChooser&)> loadCallback;
    std::function<void (const juce::FileChooser&)> saveCallback;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE (PresetController)
};
} // namespace marrowick
