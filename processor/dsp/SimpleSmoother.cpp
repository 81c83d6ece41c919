/*
 * Moves a value toward a target by a fixed share of the remaining gap per sample. generateBlock
 * handles a constant target and fills the block outright when the value can no longer change;
 * generateBlocks sorts out those easy cases and steps the remaining ramps together; processBlock
 * follows a changing input. All of them carry current to the next block.
 */
#include "processor/dsp/SimpleSmoother.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Compares bits rather than values: 0 and -0 differ, and a NaN matches an identical NaN. Copying
// with memcpy reads the bits without breaking the aliasing rules.
bool sameBits (float a, float b)
{
    std::uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

void fill (float* output, int numSamples, float value)
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = value;
}

// A fixed number of ramps, so that their values stay in registers from step to step.
template <std::size_t lanes>
void glide (float* values, const float* targets, const float* coefficients, float* const* outputs, int numSamples)
{
    float v[lanes], t[lanes], k[lanes];
    for (std::size_t j = 0; j < lanes; ++j)
    {
        v[j] = values[j];
        t[j] = targets[j];
        k[j] = coefficients[j];
    }

    for (int i = 0; i < numSamples; ++i)
        for (std::size_t j = 0; j < lanes; ++j)
        {
            v[j] = SimpleSmoother::step (v[j], t[j], k[j]);
            outputs[j][i] = v[j];
        }

    for (std::size_t j = 0; j < lanes; ++j)
        values[j] = v[j];
}

// Once a step gives back the same bits, every later step does too: the rest of the block is that value.
bool isStuck (const SimpleSmoother& s, float target)
{
    // With current 1, target 1.0001 and coefficient 0.0001 the step adds 0.00000001, less than
    // half the gap to the next float, so it rounds back to 1 and the target is never reached.
    return sameBits (SimpleSmoother::step (s.current, target, s.coefficient), s.current);
}
}

void SimpleSmoother::generateBlock (float target, float* output, int numSamples)
{
    if (state != -1)
    {
        current = target;
        state = -1;
    }

    if (current == target)
    {
        fill (output, numSamples, target);
        return;
    }

    if (isStuck (*this, target))
    {
        fill (output, numSamples, current);
        return;
    }

    float value = current;
    const float k = coefficient;

    for (int i = 0; i < numSamples; ++i)
    {
        value = step (value, target, k);
        output[i] = value;
    }

    current = value;
}

// Takes the smoothers in groups of eight, so a count of 11 runs as 8 and 3. A smoother must not
// appear twice in a group: its current is read for the whole group before the new value is written
// back.
void SimpleSmoother::generateBlocks (SimpleSmoother* const* smoothers, const float* targets, float* const* outputs,
                                     int count, int numSamples)
{
    constexpr int maxLanes = 8;

    while (count > 0)
    {
        float value[maxLanes], target[maxLanes], k[maxLanes];
        float* out[maxLanes];
        SimpleSmoother* gliding[maxLanes];
        int lanes = 0;
        const int group = count < maxLanes ? count : maxLanes;

        for (int j = 0; j < group; ++j)
        {
            SimpleSmoother& s = *smoothers[j];

            // These are the cases in which generateBlock snaps or fills, so it does them itself;
            // the others are packed to the front of the arrays.
            if (s.state != -1 || s.current == targets[j] || isStuck (s, targets[j]))
            {
                s.generateBlock (targets[j], outputs[j], numSamples);
                continue;
            }

            value[lanes] = s.current;
            target[lanes] = targets[j];
            k[lanes] = s.coefficient;
            out[lanes] = outputs[j];
            gliding[lanes] = &s;
            ++lanes;
        }

        if (lanes == maxLanes)
            glide<static_cast<std::size_t> (maxLanes)> (value, target, k, out, numSamples);
        else
            for (int i = 0; i < numSamples; ++i)
                for (int j = 0; j < lanes; ++j)
                {
                    value[j] = step (value[j], target[j], k[j]);
                    out[j][i] = value[j];
                }

        for (int j = 0; j < lanes; ++j)
            gliding[j]->current = value[j];

        smoothers += group;
        targets += group;
        outputs += group;
        count -= group;
    }
}

void SimpleSmoother::processBlock (float* input, float* output, int numSamples)
{
    // Without this guard an empty block would read input[0] and use up the pending snap.
    if (numSamples < 1)
        return;

    if (state != -1)
    {
        // Starting at the first input makes the first step return that input unchanged instead of
        // gliding from an old value.
        current = input[0];
        state = -1;
    }

    float value = current;
    const float k = coefficient;

    // input[i] is read before output[i] is written, so a block can be smoothed in place.
    for (int i = 0; i < numSamples; ++i)
    {
        value = step (value, input[i], k);
        output[i] = value;
    }

    current = value;
}
