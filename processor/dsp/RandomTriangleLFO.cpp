#include "processor/dsp/RandomTriangleLFO.h"

#include <cstdlib>

namespace
{
    inline float draw()
    {
        return static_cast<float> (std::rand()) / static_cast<float> (RAND_MAX);
    }
}

void RandomTriangleLFO::generateBlock (float rate, float* output, int numSamples)
{
    const float step = invSampleRate * rate;

    for (int i = 0; i < numSamples; ++i)
    {
        if (needsReset)
        {
            phase = 0.0f;
            value = draw();
            increment = (draw() - value) * step;
            needsReset = false;
        }

        value = value + increment;
        phase = phase + step;
        output[i] = value;

        if (phase >= 1.0f)
        {
            phase = phase - 1.0f;
            increment = (draw() - value) * step;
        }
    }
}
