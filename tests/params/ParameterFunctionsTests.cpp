/*
 * Pins down how a parameter's number becomes the shown text, how typed text is read back, and how
 * values map to the normalised range 0 to 1 and back. The formatters and mapping functions are
 * first called directly with tables of cases. Then createContinuousParameter builds whole
 * parameters, and the same results are read through JUCE's parameter interface, which shows that
 * the unit and mapping passed in were bound. Numbers are compared exactly, except where a square
 * root has no exact value.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ParameterFunctions.h"

#include <cmath>
#include <limits>

using namespace marrowick;

namespace
{
struct FormatCase
{
    ParameterUnit unit;
    float value;
    const char* text;
};

// Formats a value as a host would, through the normalised position. The wide range keeps the test
// values, negative ones included, from being limited. It is also coarse: near 0.5 one float step
// is about 6e-8, which is about 0.012 of the value here, so a value very close to a rounding edge
// is a poor choice.
juce::String format (ParameterUnit unit, float value, int maximumLength = 100)
{
    auto parameter = createContinuousParameter ("p", "p", { -100000.0f, 100000.0f }, 0.0f, unit, ParameterMapping::Linear);
    // AudioParameterFloat keeps its getText private, while the base class declares it public.
    juce::RangedAudioParameter& ranged = *parameter;
    return ranged.getText (ranged.convertTo0to1 (value), maximumLength);
}
} // namespace

TEST (ParameterFormatters, WriteTheTextOfEachUnit)
{
    // The branch is chosen by the value before rounding. So 9.996 Hz still gets the two decimals
    // used below 10 and reads 10.00, 999.96 Hz reads 1000.0 Hz instead of switching to kHz, and
    // 49.96 ms reads 50.0 while 50 ms reads 50. The same holds for signs: 0.04 gives "+ 0.0 %",
    // and just zero itself, of either sign, has none. Speed and Degree drop the sign, Text cuts
    // towards zero, and Interpolation names exact whole values, so 0.999 gives an empty text.
    const FormatCase cases[] {
        { ParameterUnit::Percent, 50.0f, "50.0 %" },
        { ParameterUnit::Percent, 12.34f, "12.3 %" },
        { ParameterUnit::Percent, 0.0f, "0.0 %" },
        { ParameterUnit::Percent, 100.0f, "100.0 %" },
        { ParameterUnit::Percent, -0.04f, "-0.0 %" },
        { ParameterUnit::BipolarPercent, 50.0f, "+ 50.0 %" },
        { ParameterUnit::BipolarPercent, -50.0f, "- 50.0 %" },
        { ParameterUnit::BipolarPercent, 0.0f, "0.0 %" },
        { ParameterUnit::BipolarPercent, -0.0f, "0.0 %" },
        { ParameterUnit::BipolarPercent, 0.04f, "+ 0.0 %" },
        { ParameterUnit::BipolarPercent, -0.04f, "- 0.0 %" },
        { ParameterUnit::Speed, 20.0f, "20.0 RPM" },
        { ParameterUnit::Speed, 33.333f, "33.3 RPM" },
        { ParameterUnit::Speed, -20.0f, "20.0 RPM" },
        { ParameterUnit::Decibel, 6.0f, "+ 6.0 dB" },
        { ParameterUnit::Decibel, -6.0f, "- 6.0 dB" },
        { ParameterUnit::Decibel, 0.0f, "0.0 dB" },
        { ParameterUnit::Degree, -45.0f, "45.0 deg" },
        { ParameterUnit::Hz, 5.0f, "5.00 Hz" },
        { ParameterUnit::Hz, 9.99f, "9.99 Hz" },
        { ParameterUnit::Hz, 9.996f, "10.00 Hz" },
        { ParameterUnit::Hz, 10.0f, "10.0 Hz" },
        { ParameterUnit::Hz, 999.9f, "999.9 Hz" },
        { ParameterUnit::Hz, 999.96f, "1000.0 Hz" },
        { ParameterUnit::Hz, 1000.0f, "1.00 kHz" },
        { ParameterUnit::Hz, 12345.0f, "12.35 kHz" },
        { ParameterUnit::Millisecond, 49.9f, "49.9 ms" },
        { ParameterUnit::Millisecond, 49.96f, "50.0 ms" },
        { ParameterUnit::Millisecond, 50.0f, "50 ms" },
        { ParameterUnit::Millisecond, 59.96f, "60 ms" },
        { ParameterUnit::Millisecond, 123.45f, "123 ms" },
        { ParameterUnit::Text, 3.7f, "3" },
        { ParameterUnit::Text, -3.7f, "-3" },
        { ParameterUnit::Text, 0.5f, "0" },
        { ParameterUnit::Interpolation, 0.0f, "Lo-Fi" },
        { ParameterUnit::Interpolation, 1.0f, "Vintage" },
        { ParameterUnit::Interpolation, 2.0f, "Modern" },
        { ParameterUnit::Interpolation, 0.999f, "" },
        { ParameterUnit::Interpolation, 0.5f, "" },
        { ParameterUnit::Interpolation, 3.0f, "" },
    };

    using Formatter = juce::String (*) (float, int);
    // Indexed by the number of the unit, so the order must follow the enumerators of
    // ParameterUnit; a new unit needs its formatter at the matching place.
    const Formatter formatters[] { createTextValue, createDecibelValue, createDegreeValue, createHzValue,
                                   createMillisecondValue, createPercentValue, createBipolarPercentValue,
                                   createSpeedValue, createInterpolationValue };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.unit) + " " + juce::String (c.value, 4));
        EXPECT_EQ (formatters[(int) c.unit](c.value, 100), c.text);

        // The formatters ignore the maximum length.
        EXPECT_EQ (formatters[(int) c.unit](c.value, 0), c.text);
        EXPECT_EQ (formatters[(int) c.unit](c.value, 1), c.text);
    }
}

TEST (ParameterFactory, BindsTheFormatterOfItsUnit)
{
    EXPECT_EQ (format (ParameterUnit::Speed, 20.0f), "20.0 RPM");
    EXPECT_EQ (format (ParameterUnit::BipolarPercent, 50.0f), "+ 50.0 %");
    // The maximum length of 1 does not cut the text on its way through the parameter either.
    EXPECT_EQ (format (ParameterUnit::Hz, 1000.0f, 1), "1.00 kHz");
    EXPECT_EQ (format (ParameterUnit::Interpolation, 2.0f), "Modern");
}

// The formatters above have the indices 0 to 8, so 9 and -1 lie just outside. Both give the same
// text as ParameterUnit::Text, cut towards zero.
TEST (ParameterFactory, UnitOutsideTheEnumerationFormatsAsPlainInteger)
{
    EXPECT_EQ (format ((ParameterUnit) 9, 3.7f), "3");
    EXPECT_EQ (format ((ParameterUnit) -1, -3.7f), "-3");
}

struct MapCase
{
    float start, end, input, expected;
};

TEST (ParameterMappings, LimitAndMap)
{
    // The input is limited to 0 to 1 before it is mapped: 1.5 gives the end, and -0.5 the start.
    // Inside, -100 to 100 at 0.75 gives -100 + 200 * 0.75 = 50.
    const MapCase linearMap[] { { 0, 100, 1.5f, 100 }, { 0, 100, -0.5f, 0 }, { -100, 100, 0.5f, 0 }, { -100, 100, 0.75f, 50 }, { 0, 50, 0.4f, 20 } };
    for (auto& c : linearMap)
        EXPECT_EQ (marrowickLinearMapFunction (c.start, c.end, c.input), c.expected) << c.input;

    // One table serves both directions of the inverse: the linear result for 50 in -100 to 100 is
    // 150 / 200 = 0.75, and the quadratic one is its square root. Values outside the range end at
    // 0 or 1.
    const MapCase unmap[] { { 0, 100, -5, 0 }, { 0, 100, 105, 1 }, { -100, 100, 50, 0.75f }, { 10, 60, 10, 0 } };
    for (auto& c : unmap)
    {
        EXPECT_EQ (marrowickLinearUnMapFunction (c.start, c.end, c.input), c.expected) << c.input;
        EXPECT_EQ (marrowickQuadraticUnMapFunction (c.start, c.end, c.input),
                   std::sqrt (c.expected))
            << c.input;
    }

    // The position is squared before it is scaled: 10 to 60 at 0.5 gives 10 + 50 * 0.25 = 22.5.
    const MapCase quadraticMap[] { { 10, 60, 0, 10 }, { 10, 60, 1, 60 }, { 10, 60, 0.5f, 22.5f }, { 10, 60, 2, 60 } };
    for (auto& c : quadraticMap)
        EXPECT_EQ (marrowickQuadraticMapFunction (c.start, c.end, c.input), c.expected) << c.input;

    // The square roots of 10 / 50 = 0.2 and of 10 / 100 = 0.1 are irrational, hence the tolerance.
    EXPECT_NEAR (marrowickQuadraticUnMapFunction (10, 60, 20), 0.4472136f, 1e-6f);
    EXPECT_NEAR (marrowickQuadraticUnMapFunction (0, 100, 10), 0.3162278f, 1e-6f);
}

// Positive infinity also goes to the start here, unlike a large finite number, which goes to the
// end. NaN needs a rule of its own because each ordered comparison with it is false, so a plain
// limit may let it through.
TEST (ParameterMappings, NonFiniteNumbersCountAsBelowTheRange)
{
    const float nonFinite[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (auto x : nonFinite)
    {
        EXPECT_EQ (marrowickLinearMapFunction (10, 60, x), 10.0f);
        EXPECT_EQ (marrowickQuadraticMapFunction (10, 60, x), 10.0f);
        EXPECT_EQ (marrowickLinearUnMapFunction (10, 60, x), 0.0f);
        EXPECT_EQ (marrowickQuadraticUnMapFunction (10, 60, x), 0.0f);
    }
}

TEST (ParameterFactory, MakesAContinuousParameterAtItsDefault)
{
    auto speed = createContinuousParameter ("Speed", "Speed", { 10.0f, 60.0f }, 20.0f,
                                            ParameterUnit::Speed, ParameterMapping::Quadratic);

    EXPECT_EQ (speed->getParameterID(), "Speed");
    // Zero is JUCE's version hint for a parameter that was given none.
    EXPECT_EQ (speed->getVersionHint(), 0);
    EXPECT_EQ (speed->getName (100), "Speed");
    EXPECT_EQ (speed->getLabel(), "");
    EXPECT_EQ (speed->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_TRUE (speed->isAutomatable());
    EXPECT_FALSE (speed->isMetaParameter());
    EXPECT_EQ (speed->get(), 20.0f);
    // An interval of zero means that values are not snapped to steps.
    EXPECT_EQ (speed->getNormalisableRange().interval, 0.0f);
    juce::AudioProcessorParameter& speedParameter = *speed;
    // A default of 20 in 10 to 60 lies at the square root of 10 / 50. The base class reference is
    // needed because AudioParameterFloat hides these getters.
    EXPECT_NEAR (speedParameter.getValue(), 0.4472136f, 1e-6f);
    EXPECT_NEAR (speedParameter.getDefaultValue(), 0.4472136f, 1e-6f);
    EXPECT_EQ (speed->convertFrom0to1 (0.5f), 22.5f);

    auto wow = createContinuousParameter ("Wow", "Wow", { -100.0f, 100.0f }, 50.0f,
                                          ParameterUnit::BipolarPercent, ParameterMapping::Linear);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter&> (*wow).getValue(), 0.75f);
    EXPECT_EQ (wow->getCurrentValueAsText(), "+ 50.0 %");
}

// A text as typed and the text shown once it has been read into a normalised value and formatted
// again.
struct TypedCase
{
    ParameterUnit unit;
    float start, end;
    const char* typed;
    const char* shown;
};

TEST (ParameterFactory, ReadsTheShownTextsAndWhatPeopleType)
{
    // Units match in any case, "khz" multiplies by 1000, and spaces may stand between sign and
    // number. A number beyond the range is limited, so "+ 250 %" shows as 100. Interpolation takes
    // a name or its number: "0" gives Lo-Fi.
    const TypedCase cases[] {
        { ParameterUnit::BipolarPercent, -100, 100, "+ 50.0 %", "+ 50.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "- 100.0 %", "- 100.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "+ 100.0 %", "+ 100.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "+50", "+ 50.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "-100 %", "- 100.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "  -  25.5%  ", "- 25.5 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "35", "+ 35.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "-.5", "- 0.5 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "+ 1e2", "+ 100.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "+ 250 %", "+ 100.0 %" },
        // A sign on zero keeps its side, as the shown text does for a value just off zero.
        { ParameterUnit::BipolarPercent, -100, 100, "+ 0.0 %", "+ 0.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "- 0.0 %", "- 0.0 %" },
        { ParameterUnit::BipolarPercent, -100, 100, "0.0 %", "0.0 %" },
        { ParameterUnit::Percent, -100, 100, "-0.0 %", "-0.0 %" },
        { ParameterUnit::Decibel, -24, 24, "- 6.0 dB", "- 6.0 dB" },
        { ParameterUnit::Decibel, -24, 24, "+3db", "+ 3.0 dB" },
        { ParameterUnit::Speed, 10, 60, "35 rpm", "35.0 RPM" },
        { ParameterUnit::Speed, 10, 60, "20.0 RPM", "20.0 RPM" },
        { ParameterUnit::Percent, 0, 100, "12.3 %", "12.3 %" },
        { ParameterUnit::Percent, 0, 100, "7", "7.0 %" },
        { ParameterUnit::Hz, 1, 20000, "440 Hz", "440.0 Hz" },
        { ParameterUnit::Hz, 1, 20000, "12.35 kHz", "12.35 kHz" },
        { ParameterUnit::Hz, 1, 20000, "2.5 khz", "2.50 kHz" },
        { ParameterUnit::Millisecond, 0, 500, "123 ms", "123 ms" },
        { ParameterUnit::Degree, 0, 180, "45.0 deg", "45.0 deg" },
        { ParameterUnit::Interpolation, 0, 2, "Vintage", "Vintage" },
        { ParameterUnit::Interpolation, 0, 2, " modern ", "Modern" },
        { ParameterUnit::Interpolation, 0, 2, "0", "Lo-Fi" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.unit) + " '" + c.typed + "'");
        auto parameter = createContinuousParameter ("p", "p", { c.start, c.end }, c.start, c.unit, ParameterMapping::Linear);
        juce::AudioProcessorParameter& host = *parameter;
        // Nothing is set on the parameter: getValueForText just converts, so the cases don't
        // influence one another.
        EXPECT_EQ (host.getText (host.getValueForText (c.typed), 100), c.shown);
    }
}

// Covers doubled signs, a unit ahead of the number, a bare exponent and the names of non-finite
// numbers, none of which the parameter's own reading accepts.
TEST (ParameterFactory, UnreadableTextGetsJucesDefaultReading)
{
    const char* texts[] { "", "abc", "%", "+ abc", "- -5", "--5", "+-5", "RPM 30", "e5", "nan", "inf" };

    for (auto mapping : { ParameterMapping::Linear, ParameterMapping::Quadratic })
    {
        auto parameter = createContinuousParameter ("p", "p", { -100.0f, 100.0f }, 50.0f,
                                                    ParameterUnit::BipolarPercent, mapping);
        // The expected values come from a plain JUCE parameter rather than from constants. It
        // takes over the range with its mapping functions, so both mappings can be compared: "abc"
        // reads as 0, which is 0.5 in the linear range but the square root of 0.5 in the quadratic
        // one.
        juce::AudioParameterFloat juceParameter ("j", "j", parameter->getNormalisableRange(), 50.0f);
        juce::AudioProcessorParameter& juceReading = juceParameter;

        for (auto* text : texts)
        {
            SCOPED_TRACE (text);
            juce::AudioProcessorParameter& host = *parameter;
            EXPECT_EQ (host.getValueForText (text), juceReading.getValueForText (text));
        }
    }
}
