#include "params/PreferenceManager.h"

namespace marrowick
{
PreferenceManager::PreferenceManager()
{
    // The user's file: ~/Library/Application Support/Marrowick/Dravik/Dravik.settings on macOS, the roaming
    // application data folder's Marrowick/Dravik/Dravik.settings on Windows, ~/Marrowick/Dravik/Dravik.settings
    // on Linux. The all-users file of the same name is only read.
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    options.folderName = companyName + "/" + productName + "/";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    properties.setStorageParameters (options);
}

PreferenceManager::~PreferenceManager()
{
    properties.saveIfNeeded();
    properties.closeFiles();
}

void PreferenceManager::setPreference (juce::String key, double value)
{
    auto* settings = properties.getUserSettings();

    // A file that exists but is not a settings file is left as it is.
    if (settings == nullptr || ! settings->isValidFile())
        return;

    if (key.isNotEmpty())
        settings->setValue (key, juce::var (value));

    // Also retries a write that failed before; the change is on disk before the call returns.
    settings->saveIfNeeded();
}

double PreferenceManager::getPreference (juce::String key, double defaultValue)
{
    auto* settings = properties.getUserSettings();

    if (settings == nullptr || ! settings->isValidFile())
        return defaultValue;

    return settings->getDoubleValue (key, defaultValue);
}
} // namespace marrowick
