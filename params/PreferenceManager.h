#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace marrowick
{
// Per-user preferences in one settings file shared by every instance on the machine; each change is written at once.
class PreferenceManager
{
public:
    PreferenceManager();
    ~PreferenceManager();

    void setPreference (juce::String key, double value);
    double getPreference (juce::String key, double defaultValue);

private:
    juce::String companyName { "Marrowick" };
    juce::String productName { "Dravik" };
    juce::ApplicationProperties properties;
};
} // namespace marrowick
