#include "params/PreferenceManager.h"

namespace marrowick
{
PreferenceManager::PreferenceManager() {}
PreferenceManager::~PreferenceManager() {}

void PreferenceManager::setPreference (juce::String, double) {}

double PreferenceManager::getPreference (juce::String, double defaultValue)
{
    return defaultValue;
}
} // namespace marrowick
