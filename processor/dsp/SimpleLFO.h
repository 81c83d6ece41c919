#pragma once

// Wavetable sine oscillator whose rate and phase offset may change at every sample. The same table, read as a
// half-sine pulse once per 4-unit cycle, gives the wow bump.
struct SimpleLFO
{
    SimpleLFO();

    // rates: one rate per sample; offsets: null or one phase offset per sample, in cycles, in [0, 1).
    void generateBlock (float* rates, float* offsets, float* output, int numSamples);

    // The pulse fills the first eighth of a 4-unit cycle; an offset of 1 moves the phase by 0.2 unit.
    void generatePulseBlock (float* rates, float* offsets, float* output, int numSamples);

    // The per-sample steps of the two operations, for owners that run several oscillators in one loop.
    float sineAt (float p) const
    {
        const float x = p * static_cast<float> (tableSize);
        const int k = static_cast<int> (x);
        const int k0 = k >= tableSize ? k - tableSize : k;
        const int k1 = k + 1 >= tableSize ? k + 1 - tableSize : k + 1;
        return sineTable[k0] + (sineTable[k1] - sineTable[k0]) * (x - static_cast<float> (k0));
    }

    float sineWithOffset (float at, float offset) const
    {
        float p = at + offset;
        if (p >= 1.0f)
            p = p - 1.0f;
        return sineAt (p);
    }

    float pulseAt (float p) const { return (p >= 0.0f && p < 0.5f) ? sineAt (p) : 0.0f; }

    float pulseWithOffset (float at, float offset) const
    {
        float p = at + 0.2f * offset;
        if (p >= 4.0f)
            p = p - 4.0f;
        return pulseAt (p);
    }

    static float advance (float at, float increment, float cycle)
    {
        float next = at + increment;
        if (next >= cycle)
            next = next - cycle;
        else if (next < 0.0f)
            next = next + cycle;
        return next;
    }

    // Applies a restart due at the first sample; true when no other sample of a block of numSamples restarts.
    bool startBlock (int numSamples)
    {
        if (numSamples > 0 && resetAt == 0)
        {
            phase = 0.0f;
            resetAt = -1;
        }
        return resetAt < 0 || resetAt >= numSamples;
    }

private:
    template <typename Read, typename ReadShifted>
    void generate (float* rates, float* offsets, float* output, int numSamples, float cycle, Read read,
                   ReadShifted readShifted);

public:
    float phase = 0.0f;
    float invSampleRate = 1.0f / 44100.0f; // phase advance per sample for a rate of 1
    int resetAt = -1;                      // sample of the next block at which the phase restarts; -1: none
    int tableSize = 2048;
    float sineTable[2048];
};
