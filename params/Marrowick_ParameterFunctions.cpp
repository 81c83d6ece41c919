#include "params/Marrowick_ParameterFunctions.h"

#include <cmath>

namespace marrowick
{
namespace
{
using Formatter = juce::String (*) (float, int);

constexpr Formatter formatters[] {
    createTextValue,
    createDecibelValue,
    createDegreeValue,
    createHzValue,
    createMillisecondValue,
    createPercentValue,
    createBipolarPercentValue,
    createSpeedValue,
    createInterpolationValue,
};

constexpr int numFormatters = (int) (sizeof (formatters) / sizeof (formatters[0]));

// The prefix follows the value itself, not its rounded text: 0.04 is "+ 0.0".
juce::String signedMagnitude (float value, const char* suffix)
{
    juce::String prefix;

    if (value > 0.0f)
        prefix = "+ ";
    else if (value < 0.0f)
        prefix = "- ";

    return prefix + juce::String (std::abs (value), 1) + suffix;
}

float limitToUnit (float position)
{
    if (! std::isfinite (position) || position < 0.0f)
        return 0.0f;

    return position > 1.0f ? 1.0f : position;
}

float limitToRange (float rangeStart, float rangeEnd, float value)
{
    if (! std::isfinite (value) || value < rangeStart)
        return rangeStart;

    return value > rangeEnd ? rangeEnd : value;
}
} // namespace

juce::String createTextValue (float value, int)
{
    return juce::String ((int) value);
}

juce::String createDecibelValue (float value, int)
{
    return signedMagnitude (value, " dB");
}

juce::String createDegreeValue (float value, int)
{
    return juce::String (std::abs (value), 1) + " deg";
}

juce::String createHzValue (float value, int)
{
    if (value < 1000.0f)
        return juce::String (value, value < 10.0f ? 2 : 1) + " Hz";

    return juce::String (value * 0.001f, 2) + " kHz";
}

juce::String createMillisecondValue (float value, int)
{
    auto text = juce::String (value, 1);

    // From 50 ms up only the integer part of the one-decimal rounding is shown.
    if (value >= 50.0f)
        text = text.dropLastCharacters (2);

    return text + " ms";
}

juce::String createPercentValue (float value, int)
{
    return juce::String (value, 1) + " %";
}

juce::String createBipolarPercentValue (float value, int)
{
    return signedMagnitude (value, " %");
}

juce::String createSpeedValue (float value, int)
{
    return juce::String (std::abs (value), 1) + " RPM";
}

juce::String createInterpolationValue (float value, int)
{
    if (value == 0.0f) return "Lo-Fi";
    if (value == 1.0f) return "Vintage";
    if (value == 2.0f) return "Modern";
    return {};
}

float marrowickLinearMapFunction (float rangeStart, float rangeEnd, float position)
{
    const auto x = limitToUnit (position);
    return rangeStart + x * (rangeEnd - rangeStart);
}

float marrowickLinearUnMapFunction (float rangeStart, float rangeEnd, float value)
{
    const auto v = limitToRange (rangeStart, rangeEnd, value);
    return (v - rangeStart) / (rangeEnd - rangeStart);
}

float marrowickQuadraticMapFunction (float rangeStart, float rangeEnd, float position)
{
    const auto x = std::isfinite (position) ? position : 0.0f;
    auto q = x * x;

    if (q > 1.0f)
        q = 1.0f;

    return rangeStart + q * (rangeEnd - rangeStart);
}

float marrowickQuadraticUnMapFunction (float rangeStart, float rangeEnd, float value)
{
    const auto v = limitToRange (rangeStart, rangeEnd, value);
    return std::sqrt ((v - rangeStart) / (rangeEnd - rangeStart));
}

std::unique_ptr<juce::AudioParameterFloat> createContinuousParameter (juce::String parameterID,
                                                                      juce::String name,
                                                                      juce::Range<float> range,
                                                                      float defaultValue,
                                                                      ParameterUnit unit,
                                                                      ParameterMapping mapping)
{
    const bool quadratic = mapping == ParameterMapping::Quadratic;

    juce::NormalisableRange<float> normalisableRange (range.getStart(),
                                                      range.getEnd(),
                                                      quadratic ? marrowickQuadraticMapFunction : marrowickLinearMapFunction,
                                                      quadratic ? marrowickQuadraticUnMapFunction : marrowickLinearUnMapFunction);

    auto index = (int) unit;
    if (index < 0 || index >= numFormatters)
        index = (int) ParameterUnit::Text;

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ({})
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (formatters[index]);

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterID, 0 },
                                                        name,
                                                        normalisableRange,
                                                        defaultValue,
                                                        attributes);
}
} // namespace marrowick
