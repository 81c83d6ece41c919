#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace marrowick
{
// Selects the value-to-text formatter; the value is the formatter's index.
enum class ParameterUnit
{
    Text = 0,
    Decibel,
    Degree,
    Hz,
    Millisecond,
    Percent,
    BipolarPercent,
    Speed,
    Interpolation
};

// How the 0..1 position maps to the parameter's range.
enum class ParameterMapping
{
    Linear = 0,
    Quadratic
};

juce::String createTextValue (float value, int maximumLength);
juce::String createDecibelValue (float value, int maximumLength);
juce::String createDegreeValue (float value, int maximumLength);
juce::String createHzValue (float value, int maximumLength);
juce::String createMillisecondValue (float value, int maximumLength);
juce::String createPercentValue (float value, int maximumLength);
juce::String createBipolarPercentValue (float value, int maximumLength);
juce::String createSpeedValue (float value, int maximumLength);
juce::String createInterpolationValue (float value, int maximumLength);

// Position to value and back, in the form of juce::NormalisableRange's remapping functions. A number that is not
// finite counts as one below the range, so no NaN or infinity ever becomes a parameter value.
float marrowickLinearMapFunction (float rangeStart, float rangeEnd, float position);
float marrowickLinearUnMapFunction (float rangeStart, float rangeEnd, float value);
float marrowickQuadraticMapFunction (float rangeStart, float rangeEnd, float position);
float marrowickQuadraticUnMapFunction (float rangeStart, float rangeEnd, float value);

// A unit outside the enumeration formats as ParameterUnit::Text; a mapping outside it maps linearly.
// The parameter reads the texts its formatter writes back to a value with the same text, and also a bare number,
// with or without the unit and a blank after the sign ("+50", "- 100 %", "35 rpm"); a text it cannot read gives
// JUCE's default reading (the number at the start of the text, or 0). Exceptions, none within this product's
// ranges: Degree and Speed drop the sign, so a negative value reads back positive; the threshold texts "10.00 Hz",
// "1000.0 Hz" and "50.0 ms" read as the threshold; Interpolation's empty text reads as 0.
std::unique_ptr<juce::AudioParameterFloat> createContinuousParameter (juce::String parameterID,
                                                                      juce::String name,
                                                                      juce::Range<float> range,
                                                                      float defaultValue,
                                                                      ParameterUnit unit,
                                                                      ParameterMapping mapping);
} // namespace marrowick
