/*
 * Turns parameter values into text and back, and 0..1 positions into values and back, then joins
 * both in one JUCE parameter. createContinuousParameter picks the formatter by unit and the pair
 * of map functions by mapping. readValue undoes what the formatters write, so a change to a
 * formatter's text needs a matching change there. The formatters ignore their length argument.
 */
#include "params/Marrowick_ParameterFunctions.h"

#include <cmath>
#include <iterator>

namespace marrowick
{
namespace
{
using Formatter = juce::String (*) (float, int);

// Indexed by ParameterUnit, so the order must match the enumeration: Hz is 3 and selects
// createHzValue.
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

// The index is the parameter's value, for writing and reading alike: 1 is "Vintage".
constexpr const char* interpolationNames[] { "Lo-Fi", "Vintage", "Modern" };

// A one-decimal text with a sign and all digits zero ("+ 0.0 %") stands for a value less than 0.05 off zero on that
// side; it reads as the middle of that interval, so that its text comes back.
constexpr float signedZeroMagnitude = 0.025f;

// The prefix follows the value itself, not its rounded text: 0.04 is "+ 0.0".
juce::String signedMagnitude (float value, const char* suffix)
{
    // -3.26 dB becomes "- 3.3 dB"; exactly 0 gets no sign and becomes "0.0 dB".
    juce::String prefix;

    if (value > 0.0f)
        prefix = "+ ";
    else if (value < 0.0f)
        prefix = "- ";

    return prefix + juce::String (std::abs (value), 1) + suffix;
}

float limitToUnit (float position)
{
    // The finite test comes first, so even positive infinity gives 0, not 1.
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

// Units whose texts can carry a sign in front of a rounded zero, which readValue must not lose.
bool showsSign (ParameterUnit unit)
{
    return unit == ParameterUnit::Decibel || unit == ParameterUnit::Percent || unit == ParameterUnit::BipolarPercent;
}

// Reads the plug-in's own texts back ("+ 50.0 %", "1.00 kHz", "Vintage") and what a person types: a bare number,
// with or without a unit, with or without a blank after the sign. A text with no number after its sign gets JUCE's
// default reading.
float readValue (const juce::String& text, ParameterUnit unit)
{
    auto rest = text.trim();

    // Names are tried first; any other text, such as "1", goes on to the number reading.
    if (unit == ParameterUnit::Interpolation)
        for (int i = 0; i < (int) std::size (interpolationNames); ++i)
            if (rest.equalsIgnoreCase (interpolationNames[i]))
                return (float) i;

    const bool hasSign = rest.startsWithChar ('+') || rest.startsWithChar ('-');
    const float sign = rest.startsWithChar ('-') ? -1.0f : 1.0f;

    if (hasSign)
        rest = rest.substring (1).trimStart();

    // rest[1] is looked at only after a leading point, so an empty text is not read past its end.
    const bool startsWithNumber = juce::CharacterFunctions::isDigit (rest[0])
                               || (rest[0] == '.' && juce::CharacterFunctions::isDigit (rest[1]));

    if (! startsWithNumber)
        return text.getFloatValue();

    // readDoubleValue moves end past the number, leaving the unit: "1.50 kHz" gives 1.5 and "
    // kHz", which makes 1500.
    auto end = rest.getCharPointer();
    auto magnitude = (float) juce::CharacterFunctions::readDoubleValue (end);

    if (unit == ParameterUnit::Hz && juce::String (end).trim().equalsIgnoreCase ("kHz"))
        magnitude *= 1000.0f;

    // "- 0.0 dB" reads as -0.025, which is written as "- 0.0 dB" again; a plain 0 would lose the
    // sign.
    if (magnitude == 0.0f && hasSign && showsSign (unit))
        magnitude = signedZeroMagnitude;

    return sign * magnitude;
}
} // namespace

juce::String createTextValue (float value, int)
{
    // The cast cuts towards zero: 2.9 gives "2".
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
    // The limits test the value before rounding: 9.5 gives "9.50 Hz", 440 gives "440.0 Hz", 2500
    // gives "2.50 kHz", but 999.96 gives "1000.0 Hz".
    if (value < 1000.0f)
        return juce::String (value, value < 10.0f ? 2 : 1) + " Hz";

    return juce::String (value * 0.001f, 2) + " kHz";
}

juce::String createMillisecondValue (float value, int)
{
    // 50.94 becomes "50.9" and is shown as "50 ms"; 50.96 becomes "51.0" and is shown as "51 ms".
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
    // The comparison is exact, so a value between two entries, such as 1.5, gets an empty text.
    for (int i = 0; i < (int) std::size (interpolationNames); ++i)
        if (value == (float) i)
            return interpolationNames[i];

    return {};
}

float marrowickLinearMapFunction (float rangeStart, float rangeEnd, float position)
{
    // Position 0.25 in a range of 20 to 120 gives 20 + 0.25 * 100 = 45.
    const auto x = limitToUnit (position);
    return rangeStart + x * (rangeEnd - rangeStart);
}

float marrowickLinearUnMapFunction (float rangeStart, float rangeEnd, float value)
{
    // Limiting first keeps the result within 0..1. The range must have a width, as it is the
    // divisor.
    const auto v = limitToRange (rangeStart, rangeEnd, value);
    return (v - rangeStart) / (rangeEnd - rangeStart);
}

float marrowickQuadraticMapFunction (float rangeStart, float rangeEnd, float position)
{
    const auto x = std::isfinite (position) ? position : 0.0f;
    // Gives the low end of the range more travel: position 0.5 in a range of 0 to 100 gives 25.
    auto q = x * x;

    if (q > 1.0f)
        q = 1.0f;

    return rangeStart + q * (rangeEnd - rangeStart);
}

float marrowickQuadraticUnMapFunction (float rangeStart, float rangeEnd, float value)
{
    const auto v = limitToRange (rangeStart, rangeEnd, value);
    // Inverse of the square: 25 in a range of 0 to 100 gives position 0.5. The limited value keeps
    // the root's argument from being negative.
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

    // Must come before the table is indexed and before the lambda below copies the unit, so that
    // writing and reading use the same one.
    if ((int) unit < 0 || (int) unit >= numFormatters)
        unit = ParameterUnit::Text;

    // The label stays empty because the texts already contain their unit. The lambda holds unit by
    // value, as it is called long after this function has returned.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ({})
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (formatters[(int) unit])
                                .withValueFromStringFunction ([unit] (const juce::String& text) { return readValue (text, unit); });

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterID, 0 },
                                                        name,
                                                        normalisableRange,
                                                        defaultValue,
                                                        attributes);
}
} // namespace marrowick
