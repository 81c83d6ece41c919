#include "processor/dsp/RandomTriangleLFO.h"

#include <cstdlib>

namespace
{
    float draw()
    {
        return static_cast<float> (std::rand()) / static_cast<float> (RAND_MAX);
    }
}

void RandomTriangleLFO::generateBlock (float rate, float* output, int numSamples)
{
    if (numSamples < 1)
        return;

    const float step = invSampleRate * rate;

    if (needsReset)
    {
        phase = 0.0f;
        value = draw();
        increment = (draw() - value) * step;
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
            at = at - 1.0f;
            inc = (draw() - v) * step;
        }
    }

    phase = at;
    value = v;
    increment = inc;
}
