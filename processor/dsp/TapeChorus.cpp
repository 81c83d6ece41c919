#include "processor/dsp/TapeChorus.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <new>

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // One-pole low-pass with its corner at rate Hz.
    inline float wowSmoothingCoefficient (float sampleRate, float rate)
    {
        return static_cast<float> (1.0 - std::exp (-twoPi / static_cast<double> (sampleRate / rate)));
    }
}

TapeChorus::TapeChorus()
{
    delayLeft.dcEnabled = true;
    delayRight.dcEnabled = true;
    scrapeDelay.dcEnabled = false;
}

TapeChorus::~TapeChorus()
{
    releaseScratch();
}

void TapeChorus::releaseScratch()
{
    for (float** b : { &delayTimeBuffer, &scrapeNoiseBuffer, &wowDriftBuffer, &wowRateBuffer, &wowPulseBuffer,
                       &flutterRateDriftBuffer, &flutterDepthDriftBuffer, &flutterRateBuffer, &flutterWaveBuffer })
    {
        delete[] *b;
        *b = nullptr;
    }
}

void TapeChorus::prepare (float sampleRate)
{
    delayLeft.prepare (sampleRate);
    delayRight.prepare (sampleRate);
    scrapeDelay.prepare (sampleRate);

    for (RandomTriangleLFO* walk : { &scrapeNoise, &wowDrift, &flutterRateDrift, &flutterDepthDrift })
    {
        walk->invSampleRate = 1.0f / sampleRate;
        walk->needsReset = true;
    }

    wowLeft.invSampleRate = 2.0f / sampleRate;
    wowRight.invSampleRate = 2.0f / sampleRate;
    flutterLeft.invSampleRate = 1.0f / sampleRate;
    flutterRight.invSampleRate = 1.0f / sampleRate;

    wowSmoothLeft.sampleRate = sampleRate;
    wowSmoothRight.sampleRate = sampleRate;

    releaseScratch();

    // All or nothing: processBlock runs only with every scratch buffer present.
    bool allocated = true;
    for (float** b : { &delayTimeBuffer, &scrapeNoiseBuffer, &wowDriftBuffer, &wowRateBuffer, &wowPulseBuffer,
                       &flutterRateDriftBuffer, &flutterDepthDriftBuffer, &flutterRateBuffer, &flutterWaveBuffer })
    {
        *b = new (std::nothrow) float[static_cast<std::size_t> (scratchCapacity)];
        allocated = allocated && *b != nullptr;
    }

    if (! allocated)
        releaseScratch();
}

void TapeChorus::reset()
{
    delayLeft.reset();
    delayRight.reset();
    scrapeDelay.reset();

    scrapeNoise.needsReset = true;
    wowDrift.needsReset = true;
    flutterRateDrift.needsReset = true;
    flutterDepthDrift.needsReset = true;

    wowLeft.resetAt = 0;
    wowRight.resetAt = 0;
    flutterLeft.resetAt = 0;
    flutterRight.resetAt = 0;

    wowSmoothLeft.state = 0;
    wowSmoothRight.state = 0;
}

void TapeChorus::processBlock (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                               float* feedback, float* stereo, float* outL, float* outR, float* modulation,
                               int numSamples)
{
    const int n = numSamples;

    if (n < 1 || delayTimeBuffer == nullptr)
        return;

    // Block rates follow the first speed value of the block.
    scrapeNoise.generateBlock (40.0f + 50.0f * speed[0], scrapeNoiseBuffer, n);
    wowDrift.generateBlock (0.5f, wowDriftBuffer, n);

    for (int i = 0; i < n; ++i)
        wowRateBuffer[i] = (0.375f * wowDriftBuffer[i] + 0.75f) * speed[i];

    wowLeft.generatePulseBlock (wowRateBuffer, nullptr, wowPulseBuffer, n);

    wowSmoothLeft.coefficient = wowSmoothingCoefficient (wowSmoothLeft.sampleRate, wowRateBuffer[0]);
    wowSmoothLeft.processBlock (wowPulseBuffer, wowPulseBuffer, n);

    flutterRateDrift.generateBlock (2.0f * speed[0] + 1.0f, flutterRateDriftBuffer, n);
    flutterDepthDrift.generateBlock (speed[0] + 0.5f, flutterDepthDriftBuffer, n);

    for (int i = 0; i < n; ++i)
        flutterRateBuffer[i] = 0.5f * speed[i] * flutterRateDriftBuffer[i] + speed[i];

    flutterLeft.generateBlock (flutterRateBuffer, nullptr, flutterWaveBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float w = 2.0f * wowPulseBuffer[i] * wow[i];
        const float f = (flutter[i] * 0.8f * flutterWaveBuffer[i]) * (0.4f * flutterDepthDriftBuffer[i] + 0.6f);
        const float s = (scrape[i] * 0.05f) * (2.0f * scrapeNoiseBuffer[i] - 1.0f);

        wowPulseBuffer[i] = w;
        flutterWaveBuffer[i] = f;
        scrapeNoiseBuffer[i] = s;
        delayTimeBuffer[i] = (s + w + f) * 0.0075f + 0.0151f;
        modulation[i] = (5.0f * s + (f + w)) * 0.4f;
    }

    delayLeft.processBlock (inL, delayTimeBuffer, feedback, outL, n);

    if (inR == nullptr || outR == nullptr)
        return;

    wowRight.generatePulseBlock (wowRateBuffer, stereo, wowPulseBuffer, n);

    wowSmoothRight.coefficient = wowSmoothingCoefficient (wowSmoothRight.sampleRate, wowRateBuffer[0]);
    wowSmoothRight.processBlock (wowPulseBuffer, wowPulseBuffer, n);

    flutterRight.generateBlock (flutterRateBuffer, stereo, flutterWaveBuffer, n);

    for (int i = 0; i < n; ++i)
        stereo[i] = stereo[i] * 0.035f;

    scrapeDelay.processBlock (scrapeNoiseBuffer, stereo, nullptr, scrapeNoiseBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float w = 2.0f * wowPulseBuffer[i] * wow[i];
        const float f = (0.4f * flutterDepthDriftBuffer[i] + 0.6f) * (flutter[i] * 0.8f) * flutterWaveBuffer[i];
        delayTimeBuffer[i] = (f + w + scrapeNoiseBuffer[i]) * 0.0075f + 0.0151f;
    }

    delayRight.processBlock (inR, delayTimeBuffer, feedback, outR, n);
}
