#include "processor/dsp/SimpleDelay.h"

#include <cmath>
#include <cstddef>
#include <new>

SimpleDelay::~SimpleDelay()
{
    delete[] buffer;
    buffer = nullptr;
    size = 0;
}

void SimpleDelay::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    maxDelaySamples = static_cast<int> (maxDelaySeconds * sampleRate);
    size = maxDelaySamples + 2;

    delete[] buffer;
    buffer = new (std::nothrow) float[static_cast<std::size_t> (size)];

    if (buffer == nullptr)
        size = 0;

    constexpr double minusEightyPi = -80.0 * 3.141592653589793238462643383279502884;
    dcCoefficient = 1.0f - std::exp (static_cast<float> (static_cast<double> (1.0f / sampleRate) * minusEightyPi));

    reset();
}

void SimpleDelay::reset()
{
    writeIndex = 0;
    lastOutput = 0.0f;

    if (buffer != nullptr && size > 0)
        for (int i = 0; i < size; ++i)
            buffer[i] = 0.0f;
}

void SimpleDelay::processBlock (float* input, float* delayTimes, float* feedback, float* output, int numSamples)
{
    if (buffer == nullptr || numSamples < 1)
        return;

    const float maxDelay = static_cast<float> (maxDelaySamples);
    const float ringSize = static_cast<float> (size);

    for (int i = 0; i < numSamples; ++i)
    {
        buffer[writeIndex] = feedback != nullptr ? input[i] + feedback[i] * lastOutput : input[i];

        float d = delayTimes[i] * sampleRate;
        if (d < 0.0f || std::isnan (d))
            d = 0.0f;
        else if (d > maxDelay)
            d = maxDelay;

        float pos = static_cast<float> (writeIndex) - d;
        if (pos < 0.0f)
            pos = pos + ringSize;

        const int k = static_cast<int> (pos);
        const float t = pos - static_cast<float> (k);

        // pos + size can round up to size itself, so y0 wraps as well.
        const int im1 = k <= 0 ? k - 1 + size : k - 1;
        const int i0 = k >= size ? k - size : k;
        const int i1 = k + 1 >= size ? k + 1 - size : k + 1;
        const int i2 = k + 2 >= size ? k + 2 - size : k + 2;

        const float ym1 = buffer[im1];
        const float y0 = buffer[i0];
        const float y1 = buffer[i1];
        const float y2 = buffer[i2];

        const float c1 = 0.5f * (y1 - ym1);
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        float y = ((c3 * t + c2) * t + c1) * t + y0;

        if (dcEnabled)
        {
            dcState = dcState + (y - dcState) * dcCoefficient;
            y = y - dcState;
        }

        lastOutput = y;
        output[i] = y;

        if (++writeIndex >= size)
            writeIndex = 0;
    }
}
