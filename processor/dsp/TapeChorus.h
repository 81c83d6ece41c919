#pragma once

#include <array>

#include "processor/dsp/RandomGenerator.h"
#include "processor/dsp/RandomTriangleLFO.h"
#include "processor/dsp/SimpleDelay.h"
#include "processor/dsp/SimpleLFO.h"
#include "processor/dsp/SimpleSmoother.h"

// The wet signal: per channel a delay line swinging around 15.1 ms, driven by the wow bump (once per revolution),
// the flutter wave and the scrape noise. The right channel repeats the left's modulation with a stereo offset.
struct TapeChorus
{
    TapeChorus();
    ~TapeChorus();

    TapeChorus (const TapeChorus&) = delete;
    TapeChorus& operator= (const TapeChorus&) = delete;

    void prepare (float sampleRate);
    void reset();

    // True once a preparation obtained every scratch buffer and every ring.
    bool isPrepared() const;

    // speed: RPM / 30; wow: percent times -0.01; flutter, scrape, feedback: percent times 0.01; stereo: percent
    // times 0.005, returned times 0.035 (seconds) when the right channel runs. inR and outR both given, or the
    // left channel runs alone. numSamples must not exceed scratchCapacity.
    void processBlock (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                       float* feedback, float* stereo, float* outL, float* outR, float* modulation, int numSamples);

    SimpleDelay delayLeft;
    SimpleDelay delayRight;
    RandomTriangleLFO scrapeNoise;
    SimpleDelay scrapeDelay; // delays the scrape modulation for the right channel
    RandomTriangleLFO wowDrift;
    SimpleLFO wowLeft;
    SimpleLFO wowRight;
    RandomTriangleLFO flutterRateDrift;
    RandomTriangleLFO flutterDepthDrift;
    SimpleLFO flutterLeft;
    SimpleLFO flutterRight;
    SimpleSmoother wowSmoothLeft;
    SimpleSmoother wowSmoothRight;

    // The walks' one source of draws: started at construction, never reseeded, so preparations and restarts
    // continue its sequence.
    RandomGenerator randomGenerator;

    float* delayTimeBuffer = nullptr; // seconds
    float* scrapeNoiseBuffer = nullptr;
    float* wowDriftBuffer = nullptr;
    float* wowRateBuffer = nullptr;
    float* wowPulseBuffer = nullptr;
    float* flutterRateDriftBuffer = nullptr;
    float* flutterDepthDriftBuffer = nullptr;
    float* flutterRateBuffer = nullptr; // Hz
    float* flutterWaveBuffer = nullptr;

    int scratchCapacity = 16384;

private:
    std::array<RandomTriangleLFO*, 4> walks(); // in the order in which they draw
    std::array<float**, 9> scratchBuffers();
    void releaseScratch();
    void processStepByStep (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                            float* feedback, float* stereo, float* outL, float* outR, float* modulation, int n);

    template <bool withRight>
    void processFused (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                       float* feedback, float* stereo, float* outL, float* outR, float* modulation, int n);

    template <bool withRight>
    void modulationPass (float* speed, float* wow, float* flutter, float* scrape, float* stereo, float* modulation,
                         int n);

    template <bool withRight>
    void delayPass (float* inL, float* inR, float* feedback, float* stereo, float* outL, float* outR, int n);
};
