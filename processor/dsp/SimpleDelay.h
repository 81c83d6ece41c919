#pragma once

// Circular delay line read with 4-point cubic (Catmull-Rom) interpolation, with optional feedback of the previous
// output and an optional DC-blocking high-pass at 40 Hz on the output. The longest delay is maxDelaySeconds.
struct SimpleDelay
{
    SimpleDelay() = default;
    ~SimpleDelay();

    SimpleDelay (const SimpleDelay&) = delete;
    SimpleDelay& operator= (const SimpleDelay&) = delete;

    // Allocates and clears the ring; without a ring (allocation failed) processBlock does nothing.
    void prepare (float newSampleRate);
    void reset();

    // delayTimes in seconds; feedback: one gain per sample, or null. input and output may be the same buffer.
    void processBlock (float* input, float* delayTimes, float* feedback, float* output, int numSamples);

    float* buffer = nullptr;
    int size = 0; // maxDelaySamples + 2
    int writeIndex = 0;
    float sampleRate = 0.0f;
    int maxDelaySamples = 0;
    float maxDelaySeconds = 0.05f;
    float lastOutput = 0.0f; // after the DC blocker
    bool dcEnabled = false;
    float dcCoefficient = 0.0f;
    float dcState = 0.0f;
};
