#include "params/PresetManager.h"

#include "params/Marrowick_ProductConstants.h"

namespace marrowick
{
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state),
      presetPath (kDefaultPresetPath)
{
}

juce::String PresetManager::getPresetPath()
{
    return presetPath;
}

void PresetManager::setPresetPath (juce::String path)
{
    presetPath = path;
    sendChangeMessage();
}

juce::String PresetManager::getPresetName()
{
    return juce::File (presetPath).getFileNameWithoutExtension();
}

juce::Array<juce::File> PresetManager::getPresetList()
{
    return {};
}

void PresetManager::loadNextPreset() {}
void PresetManager::loadPreviousPreset() {}
void PresetManager::loadPreset (juce::File) {}
void PresetManager::showAlertForPreset (juce::String) {}
void PresetManager::savePreset (juce::File) {}

juce::XmlElement PresetManager::getStateXml()
{
    juce::XmlElement root (kManufacturer);
    if (auto parameters = valueTreeState.state.createXml())
        root.addChildElement (parameters.release());
    root.setAttribute ("presetPath", presetPath);
    return root;
}

void PresetManager::restoreStateFromXml (juce::XmlElement*) {}
} // namespace marrowick
