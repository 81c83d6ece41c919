/*
 * Connects a control and a parameter in both directions. Changes of the parameter come in through
 * the JUCE attachment's callback and are passed to the listener, while gestures of the control go
 * out through the same attachment. The listener is not owned, so it must stay valid for as long as
 * it is set.
 */
#include "editor/controls/Marrowick_ParameterAttachment.h"

namespace marrowick
{
Marrowick_ParameterAttachment::Marrowick_ParameterAttachment (juce::AudioProcessorValueTreeState& valueTreeStateToUse,
                                                              juce::String parameterID)
    : parameter (nullptr),
      valueTreeState (valueTreeStateToUse),
      attachment (nullptr),
      listener (nullptr)
{
    parameter = valueTreeState.getParameter (parameterID);

    // juce::ParameterAttachment needs a reference, so it is made only for a parameter that was
    // found; the methods below test for null for that reason.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter,
            [this] (float value) { parameterChangeCallback (value); },
            nullptr);
}

Marrowick_ParameterAttachment::~Marrowick_ParameterAttachment()
{
    listener = nullptr;
    attachment.reset(); // also drops an update still pending from another thread
}

void Marrowick_ParameterAttachment::setListener (Marrowick_ParameterListener* newListener)
{
    listener = newListener;

    if (parameter != nullptr && attachment != nullptr && listener != nullptr)
        attachment->sendInitialUpdate();
}

void Marrowick_ParameterAttachment::beginGesture()
{
    if (attachment != nullptr)
        attachment->beginGesture();
}

void Marrowick_ParameterAttachment::setValueAsPartOfGesture (float normalisedValue)
{
    // JUCE's attachment takes the parameter's own units, not a position. Call this between
    // beginGesture and endGesture, so that the host sees one continuous edit.
    if (parameter != nullptr && attachment != nullptr)
        attachment->setValueAsPartOfGesture (parameter->convertFrom0to1 (normalisedValue));
}

void Marrowick_ParameterAttachment::endGesture()
{
    if (attachment != nullptr)
        attachment->endGesture();
}

float Marrowick_ParameterAttachment::getDefaultValue()
{
    if (parameter == nullptr)
        return 0.0f;

    return parameter->getDefaultValue();
}

void Marrowick_ParameterAttachment::parameterChangeCallback (float value)
{
    if (listener != nullptr)
        listener->parameterChanged (parameter, value);
}
} // namespace marrowick
