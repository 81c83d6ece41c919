#pragma once

// Wavetable sine oscillator whose rate and phase offset may change at every sample. The same table, read as a
// half-sine pulse once per 4-unit cycle, gives the wow bump.
struct SimpleLFO
{
    SimpleLFO();

    // rates: one rate per sample; offsets: null or one phase offset per sample, in cycles, in [0, 1).
    void generateBlock (float* rates, float* offsets, float* output, int numSamples);

    // The pulse fills the first eighth of a 4-unit cycle; an offset of 1 moves the phase by 0.2 unit.
    void generatePulseBlock (float* rates, float* offsets, float* output, int numSamples);

    float phase = 0.0f;
    float invSampleRate = 1.0f / 44100.0f; // phase advance per sample for a rate of 1
    int resetAt = -1;                      // sample of the next block at which the phase restarts; -1: none
    int tableSize = 2048;
    float sineTable[2048];
};
