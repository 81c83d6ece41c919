#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>
#include <memory>

// What must hold after any state block or preset file, however malformed: every parameter is a finite value in
// its range, the current preset path is not empty, and a processed block is finite. Returns the first fault found,
// or an empty string.
inline juce::String findFaultInInstance (MarrowickTemplateAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto& parameter = dynamic_cast<juce::AudioParameterFloat&> (*p);
        const auto range = parameter.getNormalisableRange();
        const auto raw = processor.getValueTreeState().getRawParameterValue (parameter.paramID)->load();

        for (auto v : { parameter.get(), raw })
            if (! std::isfinite (v) || v < range.start || v > range.end)
                return parameter.paramID + " is " + juce::String (v);
    }

    if (processor.getPresetManager().getPresetPath().isEmpty())
        return "the preset path is empty";

    constexpr int blockSize = 64;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < blockSize; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, std::sin (0.1f * (float) i));

    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return "sample " + juce::String (i) + " of channel " + juce::String (ch) + " is not finite";

    return {};
}

// The state of a processor restored into a new one gives the same preset path, and the state of that one restored
// into a third gives the same values again. (The values are compared one step later because JUCE keeps duplicate
// attributes of a parsed element and reads the first, while writing the tree keeps the last.)
inline juce::String findFaultInStateRoundTrip (MarrowickTemplateAudioProcessor& processor)
{
    auto copyOf = [] (MarrowickTemplateAudioProcessor& source) {
        juce::MemoryBlock state;
        source.getStateInformation (state);
        auto copy = std::make_unique<MarrowickTemplateAudioProcessor>();
        copy->setStateInformation (state.getData(), (int) state.getSize());
        return copy;
    };

    auto second = copyOf (processor);
    auto third = copyOf (*second);

    const auto path = processor.getPresetManager().getPresetPath();

    for (auto* copy : { second.get(), third.get() })
        if (copy->getPresetManager().getPresetPath() != path)
            return "the preset path changed from \"" + path + "\" to \"" + copy->getPresetManager().getPresetPath() + "\"";

    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto before = dynamic_cast<juce::AudioParameterFloat&> (*second->getParameters()[i]).get();
        const auto after = dynamic_cast<juce::AudioParameterFloat&> (*third->getParameters()[i]).get();

        if (before != after)
            return processor.getParameters()[i]->getName (64) + " changed from " + juce::String (before) + " to "
                 + juce::String (after);
    }

    return {};
}
