#pragma once

#include "processor/dsp/RandomGenerator.h"

// Random piecewise-linear walk: once per period it heads in a straight line for a new random target in [0, 1].
// The draws come from generator, which the owner sets before the first block.
struct RandomTriangleLFO
{
    // rate: periods per second, constant for the block.
    void generateBlock (float rate, float* output, int numSamples);

    // generateBlock on several walks in their order, with the same draws in the same order: the walks that
    // cannot end a period within the block draw nothing, and they run side by side.
    static void generateBlocks (RandomTriangleLFO* const* walks, const float* rates, float* const* outputs, int count,
                                int numSamples);

    float invSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f;     // position within the current period, [0, 1)
    bool needsReset = true; // the next sample starts a fresh walk
    float value = 0.0f;
    float increment = 0.0f; // change of value per sample during the current period
    RandomGenerator* generator = nullptr;
};
