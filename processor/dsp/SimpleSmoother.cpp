#include "processor/dsp/SimpleSmoother.h"

void SimpleSmoother::generateBlock (float target, float* output, int numSamples)
{
    if (state != -1)
    {
        current = target;
        state = -1;
    }

    if (current == target)
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = target;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        current = (target - current) * coefficient + current;
        output[i] = current;
    }
}

void SimpleSmoother::processBlock (float* input, float* output, int numSamples)
{
    if (numSamples < 1)
        return;

    if (state != -1)
    {
        current = input[0];
        state = -1;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        current = (input[i] - current) * coefficient + current;
        output[i] = current;
    }
}
