#pragma once

// One-pole exponential smoother: a ramp toward a constant target, or a low-pass run over a block in place.
// The owner computes and writes the coefficient.
struct SimpleSmoother
{
    void generateBlock (float target, float* output, int numSamples);
    void processBlock (float* input, float* output, int numSamples);

    // generateBlock on several smoothers at once, with the same results; the ramps run side by side.
    static void generateBlocks (SimpleSmoother* const* smoothers, const float* targets, float* const* outputs,
                                int count, int numSamples);

    static float step (float value, float x, float coefficient) { return (x - value) * coefficient + value; }

    float coefficient = 0.0f;
    float current = 0.0f;
    float sampleRate = 44100.0f;
    int state = -1; // -1: no snap pending; anything else: the next block starts at its target or first input
};
