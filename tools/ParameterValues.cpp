#include "tools/ParameterValues.h"

#include <iostream>

namespace dravikhost
{
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

juce::String setParameter (juce::AudioProcessor& processor, const juce::String& setting)
{
    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    auto* parameter = findParameter (processor, name);

    if (parameter == nullptr)
        return "no parameter named '" + name + "'";

    // The plug-in reads the text and maps it to its normalised position itself (the host's text-to-value call),
    // so the host's normalised value is exactly what the plug-in makes of what a user types.
    const auto normalised = parameter->getValueForText (value);
    parameter->setValue (normalised);

    std::cout << "set " << name << " = " << parameter->getText (normalised, 1024).quoted()
              << " (normalised " << normalised << ")" << std::endl;
    return {};
}

void printParameterValues (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        std::cout << "value " << parameter->getParameterIndex() << ": " << parameter->getName (1024) << " = "
                  << parameter->getCurrentValueAsText().quoted() << " (normalised " << parameter->getValue() << ")"
                  << std::endl;
}
} // namespace dravikhost
