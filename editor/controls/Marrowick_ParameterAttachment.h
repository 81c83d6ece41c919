#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marrowick
{
// What a control bound to a parameter hears; called on the message thread only.
class Marrowick_ParameterListener
{
public:
    virtual ~Marrowick_ParameterListener() = default;

    // value is in the parameter's own units, not its 0..1 position.
    virtual void parameterChanged (juce::RangedAudioParameter* parameter, float value) = 0;
};

// Binds a control to one parameter of the tree by ID. Changes made on the message thread reach the listener at
// once; changes from other threads arrive later, only the latest one. With an ID the tree does not hold, every
// operation does nothing and getDefaultValue returns 0.
class Marrowick_ParameterAttachment
{
public:
    Marrowick_ParameterAttachment (juce::AudioProcessorValueTreeState& valueTreeState, juce::String parameterID);
    ~Marrowick_ParameterAttachment();

    // Also sends the listener the parameter's current value.
    void setListener (Marrowick_ParameterListener* listener);

    void beginGesture();
    void setValueAsPartOfGesture (float normalisedValue);
    void endGesture();

    // The parameter's default as a 0..1 position.
    float getDefaultValue();

    void parameterChangeCallback (float value);

private:
    juce::RangedAudioParameter* parameter;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    Marrowick_ParameterListener* listener;

    // The JUCE attachment's callback is bound to this object's address.
    JUCE_DECLARE_NON_COPYABLE (Marrowick_ParameterAttachment)
    JUCE_DECLARE_NON_MOVEABLE (Marrowick_ParameterAttachment)
};
} // namespace marrowick
