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

    Cursor line (*this);

    if (feedback != nullptr)
        for (int i = 0; i < numSamples; ++i)
            output[i] = line.tick (input[i] + feedback[i] * line.lastOutput, delayTimes[i]);
    else
        for (int i = 0; i < numSamples; ++i)
            output[i] = line.tick (input[i], delayTimes[i]);

    line.store (*this);
}
