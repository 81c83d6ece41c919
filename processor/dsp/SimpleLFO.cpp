#include "processor/dsp/SimpleLFO.h"

#include <cmath>

SimpleLFO::SimpleLFO()
{
    for (int i = 0; i < tableSize; ++i)
        sineTable[i] = std::sin (static_cast<float> (i) * 6.2831855f * (1.0f / 2048.0f));
}

namespace
{
    inline float lookUp (const float* table, int tableSize, float p)
    {
        const float x = p * static_cast<float> (tableSize);
        const int k = static_cast<int> (x);
        const int k0 = k >= tableSize ? k - tableSize : k;
        const int k1 = k + 1 >= tableSize ? k + 1 - tableSize : k + 1;
        return table[k0] + (table[k1] - table[k0]) * (x - static_cast<float> (k0));
    }
}

void SimpleLFO::generateBlock (float* rates, float* offsets, float* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (i == resetAt)
        {
            phase = 0.0f;
            resetAt = -1;
        }

        float p = phase;

        if (offsets != nullptr)
        {
            p = p + offsets[i];
            if (p >= 1.0f)
                p = p - 1.0f;
        }

        output[i] = lookUp (sineTable, tableSize, p);

        phase = phase + invSampleRate * rates[i];
        if (phase >= 1.0f)
            phase = phase - 1.0f;
        else if (phase < 0.0f)
            phase = phase + 1.0f;
    }
}

void SimpleLFO::generatePulseBlock (float* rates, float* offsets, float* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (i == resetAt)
        {
            phase = 0.0f;
            resetAt = -1;
        }

        float p = phase;

        if (offsets != nullptr)
        {
            p = p + 0.2f * offsets[i];
            if (p >= 4.0f)
                p = p - 4.0f;
        }

        output[i] = (p >= 0.0f && p < 0.5f) ? lookUp (sineTable, tableSize, p) : 0.0f;

        phase = phase + invSampleRate * rates[i];
        if (phase >= 4.0f)
            phase = phase - 4.0f;
        else if (phase < 0.0f)
            phase = phase + 4.0f;
    }
}
