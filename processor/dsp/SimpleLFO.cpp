/*
 * Fills a sine table and steps a phase through it, one output per sample. Both public block calls
 * go through generate, which they hand a cycle length and two ways of reading the table, with and
 * without an offset. The phase is carried from block to block, and a pending restart sets it back
 * to 0.
 */
#include "processor/dsp/SimpleLFO.h"

#include <cmath>

SimpleLFO::SimpleLFO()
{
    // One full cycle over 2048 entries: entry 512 is the peak at 1.
    for (int i = 0; i < tableSize; ++i)
        sineTable[i] = std::sin (static_cast<float> (i) * 6.2831855f * (1.0f / 2048.0f));
}

template <typename Read, typename ReadShifted>
void SimpleLFO::generate (float* rates, float* offsets, float* output, int numSamples, float cycle, Read read,
                          ReadShifted readShifted)
{
    // A restart later in the block, which owners never ask for, takes the sample-by-sample path below.
    if (startBlock (numSamples))
    {
        float at = phase;
        const float inc = invSampleRate;

        if (offsets == nullptr)
            for (int i = 0; i < numSamples; ++i)
            {
                output[i] = read (at);
                // The output is read before the phase moves, so the first sample after a restart
                // is at phase 0.
                at = advance (at, inc * rates[i], cycle);
            }
        else
            for (int i = 0; i < numSamples; ++i)
            {
                output[i] = readShifted (at, offsets[i]);
                at = advance (at, inc * rates[i], cycle);
            }

        phase = at;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // startBlock has dealt with a restart at 0, so resetAt lies between 1 and numSamples - 1
        // here.
        if (i == resetAt)
        {
            phase = 0.0f;
            resetAt = -1;
        }

        output[i] = offsets != nullptr ? readShifted (phase, offsets[i]) : read (phase);
        phase = advance (phase, invSampleRate * rates[i], cycle);
    }
}

void SimpleLFO::generateBlock (float* rates, float* offsets, float* output, int numSamples)
{
    generate (
        rates, offsets, output, numSamples, 1.0f, [this] (float p) { return sineAt (p); },
        [this] (float p, float offset) { return sineWithOffset (p, offset); });
}

void SimpleLFO::generatePulseBlock (float* rates, float* offsets, float* output, int numSamples)
{
    generate (
        rates, offsets, output, numSamples, 4.0f, [this] (float p) { return pulseAt (p); },
        [this] (float p, float offset) { return pulseWithOffset (p, offset); });
}
