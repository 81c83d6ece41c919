/*
 * Computes a chorus block in sequence: random walks and oscillators fill scratch buffers, these
 * become delay times in seconds, and the delay lines read at those times, the left channel wholly
 * before the right. Phases, ring positions and filter states stay in the records passed in, so
 * consecutive blocks continue one another. Scratch buffers are overwritten from stage to stage and
 * float rounding depends on how sums are grouped, so neither the order of the stages nor the form
 * of the expressions is free to change.
 */
#pragma once

// A straightforward, step-by-step rendering of the engine's arithmetic, one loop per step, working on the
// engine's own records. The engine itself is restructured for speed and must give the same bits.

#include "processor/dsp/TapeChorus.h"

#include <cmath>

namespace reference
{
inline void generateBlock (SimpleSmoother& s, float target, float* output, int numSamples)
{
    // Any state but -1 marks a pending jump: the value takes the target at once instead of gliding
    // there, even when numSamples is 0.
    if (s.state != -1)
    {
        s.current = target;
        s.state = -1;
    }

    if (s.current == target)
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = target;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        s.current = (target - s.current) * s.coefficient + s.current;
        output[i] = s.current;
    }
}

inline void processBlock (SimpleSmoother& s, float* input, float* output, int numSamples)
{
    if (numSamples < 1)
        return;

    if (s.state != -1)
    {
        s.current = input[0];
        s.state = -1;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        s.current = (input[i] - s.current) * s.coefficient + s.current;
        output[i] = s.current;
    }
}

// Interpolates linearly in a one-period table whose last entry is followed by its first. With 8
// entries, p = 0.95 gives x = 7.6, which lies 0.6 of the way from entry 7 to entry 0.
inline float lookUp (const SimpleLFO& l, float p)
{
    const float x = p * (float) l.tableSize;
    const int k = (int) x;
    const int k0 = k >= l.tableSize ? k - l.tableSize : k;
    const int k1 = k + 1 >= l.tableSize ? k + 1 - l.tableSize : k + 1;
    return l.sineTable[k0] + (l.sineTable[k1] - l.sineTable[k0]) * (x - (float) k0);
}

inline void generateBlock (SimpleLFO& l, float* rates, float* offsets, float* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (i == l.resetAt)
        {
            l.phase = 0.0f;
            l.resetAt = -1;
        }

        float p = l.phase;
        if (offsets != nullptr)
        {
            p = p + offsets[i];
            if (p >= 1.0f) p = p - 1.0f;
        }

        output[i] = lookUp (l, p);

        l.phase = l.phase + l.invSampleRate * rates[i];
        if (l.phase >= 1.0f) l.phase = l.phase - 1.0f;
        else if (l.phase < 0.0f) l.phase = l.phase + 1.0f;
    }
}

inline void generatePulseBlock (SimpleLFO& l, float* rates, float* offsets, float* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (i == l.resetAt)
        {
            l.phase = 0.0f;
            l.resetAt = -1;
        }

        float p = l.phase;
        if (offsets != nullptr)
        {
            p = p + 0.2f * offsets[i];
            if (p >= 4.0f) p = p - 4.0f;
        }

        // The phase spans 0 to 4 and only its first 0.5 gives output, half a table period: at rate
        // 1, a bump of half a second every four seconds.
        output[i] = (0.0f <= p && p < 0.5f) ? lookUp (l, p) : 0.0f;

        l.phase = l.phase + l.invSampleRate * rates[i];
        if (l.phase >= 4.0f) l.phase = l.phase - 4.0f;
        else if (l.phase < 0.0f) l.phase = l.phase + 4.0f;
    }
}

inline void generateBlock (RandomTriangleLFO& w, float rate, float* output, int numSamples)
{
    // A new rate changes the phase's step at once, but the slope of the current line only at the
    // next draw.
    const float step = w.invSampleRate * rate;

    for (int i = 0; i < numSamples; ++i)
    {
        if (w.needsReset)
        {
            w.phase = 0.0f;
            w.value = w.generator->draw();
            w.increment = (w.generator->draw() - w.value) * step;
            w.needsReset = false;
        }

        w.value = w.value + w.increment;
        w.phase = w.phase + step;
        output[i] = w.value;

        if (w.phase >= 1.0f)
        {
            w.phase = w.phase - 1.0f;
            w.increment = (w.generator->draw() - w.value) * step;
        }
    }
}

inline void processBlock (SimpleDelay& d, float* input, float* delayTimes, float* feedback, float* output,
                          int numSamples)
{
    if (d.buffer == nullptr || numSamples < 1)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = std::isfinite (input[i]) ? input[i] : 0.0f;
        // Feedback uses the previous output, and the write comes before the read, so a delay of 0
        // returns the sample just written.
        d.buffer[d.writeIndex] = feedback != nullptr ? x + feedback[i] * d.lastOutput : x;

        float delay = delayTimes[i] * d.sampleRate;
        if (delay < 0.0f || std::isnan (delay)) delay = 0.0f;
        if (delay > (float) d.maxDelaySamples) delay = (float) d.maxDelaySamples;

        float pos = (float) d.writeIndex - delay;
        // A ring of 5 with writeIndex 0 and delay 0.5 gives -0.5, then 4.5: k = 4, t = 0.5,
        // neighbours 3, 4, 0 and 1. A tiny negative position can round up to size itself, which is
        // why i0 is wrapped too.
        if (pos < 0.0f) pos = pos + (float) d.size;
        const int k = (int) pos;
        const float t = pos - (float) k;

        int im1 = k - 1;
        if (k <= 0) im1 = k - 1 + d.size;
        int i0 = k;
        if (i0 >= d.size) i0 -= d.size;
        int i1 = k + 1;
        if (i1 >= d.size) i1 -= d.size;
        int i2 = k + 2;
        if (i2 >= d.size) i2 -= d.size;

        const float ym1 = d.buffer[im1], y0 = d.buffer[i0], y1 = d.buffer[i1], y2 = d.buffer[i2];
        const float c1 = 0.5f * (y1 - ym1);
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        float y = ((c3 * t + c2) * t + c1) * t + y0;

        if (d.dcEnabled)
        {
            d.dcState = d.dcState + (y - d.dcState) * d.dcCoefficient;
            y = y - d.dcState;
        }

        d.lastOutput = y;
        output[i] = y;
        d.writeIndex = d.writeIndex + 1;
        if (d.writeIndex >= d.size) d.writeIndex = 0;
    }
}

inline float wowCoefficient (const SimpleSmoother& s, float rate)
{
    // One-pole coefficient with its corner at the wow rate: about 0.000131 for 1 Hz at 48000 Hz. A
    // rate of 0 gives 0, so the smoother holds its value.
    return (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 / (double) (s.sampleRate / rate)));
}

inline void processBlock (TapeChorus& c, float* inL, float* inR, float* speed, float* wow, float* flutter,
                          float* scrape, float* feedback, float* stereo, float* outL, float* outR,
                          float* modulation, int n)
{
    if (n < 1)
        return;

    // The walks draw from one generator, so their order in this function is part of the result.
    // Their rates come from the block's first speed and hold until its end.
    generateBlock (c.scrapeNoise, 40.0f + 50.0f * speed[0], c.scrapeNoiseBuffer, n);
    generateBlock (c.wowDrift, 0.5f, c.wowDriftBuffer, n);

    for (int i = 0; i < n; ++i)
        c.wowRateBuffer[i] = (0.375f * c.wowDriftBuffer[i] + 0.75f) * speed[i];

    generatePulseBlock (c.wowLeft, c.wowRateBuffer, nullptr, c.wowPulseBuffer, n);
    c.wowSmoothLeft.coefficient = wowCoefficient (c.wowSmoothLeft, c.wowRateBuffer[0]);
    processBlock (c.wowSmoothLeft, c.wowPulseBuffer, c.wowPulseBuffer, n);

    generateBlock (c.flutterRateDrift, 2.0f * speed[0] + 1.0f, c.flutterRateDriftBuffer, n);
    generateBlock (c.flutterDepthDrift, speed[0] + 0.5f, c.flutterDepthDriftBuffer, n);

    for (int i = 0; i < n; ++i)
        c.flutterRateBuffer[i] = 0.5f * speed[i] * c.flutterRateDriftBuffer[i] + speed[i];

    generateBlock (c.flutterLeft, c.flutterRateBuffer, nullptr, c.flutterWaveBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float W = 2.0f * c.wowPulseBuffer[i] * wow[i];
        const float F = (flutter[i] * 0.8f * c.flutterWaveBuffer[i]) * (0.4f * c.flutterDepthDriftBuffer[i] + 0.6f);
        const float S = (scrape[i] * 0.05f) * (2.0f * c.scrapeNoiseBuffer[i] - 1.0f);
        c.wowPulseBuffer[i] = W;
        c.flutterWaveBuffer[i] = F;
        // Kept for the right channel, which delays this scaled scrape signal instead of making its
        // own; the wow and flutter buffers are refilled there.
        c.scrapeNoiseBuffer[i] = S;
        c.delayTimeBuffer[i] = (S + W + F) * 0.0075f + 0.0151f;
        modulation[i] = (5.0f * S + (F + W)) * 0.4f;
    }

    processBlock (c.delayLeft, inL, c.delayTimeBuffer, feedback, outL, n);

    if (inR == nullptr || outR == nullptr)
        return;

    generatePulseBlock (c.wowRight, c.wowRateBuffer, stereo, c.wowPulseBuffer, n);
    c.wowSmoothRight.coefficient = wowCoefficient (c.wowSmoothRight, c.wowRateBuffer[0]);
    processBlock (c.wowSmoothRight, c.wowPulseBuffer, c.wowPulseBuffer, n);

    generateBlock (c.flutterRight, c.flutterRateBuffer, stereo, c.flutterWaveBuffer, n);

    // Must follow both right oscillators, which read stereo as a phase offset; from here on it
    // means seconds. At 0.5 the flutter is half a cycle apart and the scrape 17.5 ms late.
    for (int i = 0; i < n; ++i)
        stereo[i] = stereo[i] * 0.035f;

    processBlock (c.scrapeDelay, c.scrapeNoiseBuffer, stereo, nullptr, c.scrapeNoiseBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float W = 2.0f * c.wowPulseBuffer[i] * wow[i];
        // Factors and sums are grouped differently from the left channel's, and making them alike
        // could change the last bits.
        const float F = (0.4f * c.flutterDepthDriftBuffer[i] + 0.6f) * (flutter[i] * 0.8f) * c.flutterWaveBuffer[i];
        c.delayTimeBuffer[i] = (F + W + c.scrapeNoiseBuffer[i]) * 0.0075f + 0.0151f;
    }

    processBlock (c.delayRight, inR, c.delayTimeBuffer, feedback, outR, n);
}
}
