/*
 * Produces random control signals made of straight lines: each line heads from the current value
 * to a newly drawn target and takes one period of the rate. generateBlock advances one walk and
 * draws when a period ends. generateBlocks advances several, running up to four that surely draw
 * nothing in one shared loop and the rest singly.
 */
#include "processor/dsp/RandomTriangleLFO.h"

#include <cmath>
#include <cstddef>

void RandomTriangleLFO::generateBlock (float rate, float* output, int numSamples)
{
    if (numSamples < 1)
        return;

    // The share of a period covered per sample. With invSampleRate 1/48000 and a rate of 2, a
    // period lasts 24000 samples, and a line from 0.2 to 0.8 rises by 0.000025 each.
    const float step = invSampleRate * rate;

    if (needsReset)
    {
        phase = 0.0f;
        // The start value is drawn before the target; swapping the draws would change the
        // sequence.
        value = generator->draw();
        increment = (generator->draw() - value) * step;
        needsReset = false;
    }

    // Locals, so that the writes to output need not be assumed to change the walk.
    float at = phase, v = value, inc = increment;

    for (int i = 0; i < numSamples; ++i)
    {
        v = v + inc;
        at = at + step;
        output[i] = v;

        if (at >= 1.0f)
        {
            // Keeping the excess over 1 stops the periods from drifting. The new line starts at v
            // rather than at the old target, so the output does not jump even if a rate change
            // made the line miss it.
            at = at - 1.0f;
            inc = (generator->draw() - v) * step;
        }
    }

    phase = at;
    value = v;
    increment = inc;
}

namespace
{
// True only when the walk surely neither restarts nor reaches the end of its period within numSamples
// samples. Each sum of the phase is off its exact value by at most 2^-25 below 1, counted here as 2^-24.
bool drawsNothing (const RandomTriangleLFO& walk, float rate, int numSamples)
{
    const float step = walk.invSampleRate * rate;
    // The negated comparison also rejects a phase that is NaN.
    if (walk.needsReset || ! std::isfinite (step) || ! (walk.phase < 1.0f))
        return false;

    const double n = static_cast<double> (numSamples);
    // A phase of 0.5 and a step of 0.001 pass for 400 samples, reaching 0.9, but not for 512.
    return step <= 0.0f
        || static_cast<double> (walk.phase) + n * static_cast<double> (step) + n * 0x1p-24 < 1.0;
}

// The same sums as generateBlock without the end-of-period test, so it is valid just for walks
// that passed drawsNothing.
template <std::size_t lanes>
void walkSideBySide (RandomTriangleLFO* const* walks, const float* rates, float* const* outputs, int numSamples)
{
    float at[lanes], value[lanes], increment[lanes], step[lanes];
    float* out[lanes];

    for (std::size_t j = 0; j < lanes; ++j)
    {
        at[j] = walks[j]->phase;
        value[j] = walks[j]->value;
        increment[j] = walks[j]->increment;
        step[j] = walks[j]->invSampleRate * rates[j];
        out[j] = outputs[j];
    }

    for (int i = 0; i < numSamples; ++i)
        for (std::size_t j = 0; j < lanes; ++j)
        {
            value[j] = value[j] + increment[j];
            at[j] = at[j] + step[j];
            out[j][i] = value[j];
        }

    // The increment is not written back, because it changes only on a draw.
    for (std::size_t j = 0; j < lanes; ++j)
    {
        walks[j]->phase = at[j];
        walks[j]->value = value[j];
    }
}
}

void RandomTriangleLFO::generateBlocks (RandomTriangleLFO* const* walks, const float* rates, float* const* outputs,
                                        int count, int numSamples)
{
    if (numSamples < 1)
        return;

    constexpr int maxSideBySide = 4;
    RandomTriangleLFO* quiet[maxSideBySide];
    float quietRates[maxSideBySide];
    float* quietOutputs[maxSideBySide];
    int quietCount = 0;

    // Quiet walks are set aside and run last. That leaves the order of draws as it was, should
    // walks share a generator.
    for (int j = 0; j < count; ++j)
    {
        if (quietCount < maxSideBySide && drawsNothing (*walks[j], rates[j], numSamples))
        {
            quiet[quietCount] = walks[j];
            quietRates[quietCount] = rates[j];
            quietOutputs[quietCount] = outputs[j];
            ++quietCount;
        }
        else
        {
            walks[j]->generateBlock (rates[j], outputs[j], numSamples);
        }
    }

    // The lane count must be a compile-time constant. Raising maxSideBySide needs further cases
    // here, or the collected walks would get no output.
    switch (quietCount)
    {
        case 1: walkSideBySide<1> (quiet, quietRates, quietOutputs, numSamples); break;
        case 2: walkSideBySide<2> (quiet, quietRates, quietOutputs, numSamples); break;
        case 3: walkSideBySide<3> (quiet, quietRates, quietOutputs, numSamples); break;
        case 4: walkSideBySide<4> (quiet, quietRates, quietOutputs, numSamples); break;
        default: break;
    }
}
