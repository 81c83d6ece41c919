#pragma once

#include <cmath>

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

    // Clears the ring, the feedback memory and the DC blocker.
    void reset();

    // reset, when the running state is no longer finite: audio huge enough to overflow can still do that.
    void resetIfNotFinite();

    // What a line writes of an input sample: a non-finite one as silence, so that it stays out of the ring, the
    // feedback and the DC blocker.
    static float finiteOrZero (float x) { return std::isfinite (x) ? x : 0.0f; }

    // delayTimes in seconds; feedback: one gain per sample, or null. input and output may be the same buffer.
    void processBlock (float* input, float* delayTimes, float* feedback, float* output, int numSamples);

    // The line's running state in locals, for loops that run several lines side by side; store writes it back.
    struct Cursor
    {
        explicit Cursor (const SimpleDelay& l)
            : line (&l), ring (l.buffer), size (l.size), at (l.writeIndex), lastOutput (l.lastOutput),
              dcState (l.dcState)
        {
        }

        // One sample: writes the ring, reads seconds behind what it wrote, blocks DC and advances.
        float tick (float written, float seconds)
        {
            ring[at] = written;
            return finish (readCubic (delayInSamples (seconds)));
        }

        // Most samples a readBlock call takes.
        static constexpr int maxReadBlock = 32;

        // The interpolated reads of the next count samples, made before any of them is written; false (and no
        // reads) when one of them would read a sample that an earlier one of them writes, or where this build
        // has no vector unit to do it with. Each read is the one tick would make.
        bool readBlock (const float* seconds, int count, float* reads) const;

        // tick with its read made beforehand by readBlock.
        float tickRead (float written, float read)
        {
            ring[at] = written;
            return finish (read);
        }

        float finish (float y)
        {
            if (line->dcEnabled)
            {
                dcState = dcState + (y - dcState) * line->dcCoefficient;
                y = y - dcState;
            }

            lastOutput = y;
            if (++at >= size)
                at = 0;
            return y;
        }

        // Negative or NaN times read 0 samples back; the ring bounds the rest.
        float delayInSamples (float seconds) const
        {
            float d = seconds * line->sampleRate;
            if (! (d >= 0.0f))
                d = 0.0f;
            else if (d > static_cast<float> (line->maxDelaySamples))
                d = static_cast<float> (line->maxDelaySamples);
            return d;
        }

        // A higher ring index holds a newer sample, so y0 is the older and y1 the newer neighbour.
        float readCubic (float d) const
        {
            float pos = static_cast<float> (at) - d;
            if (pos < 0.0f)
                pos = pos + static_cast<float> (size);

            const int k = static_cast<int> (pos);
            const float t = pos - static_cast<float> (k);

            // pos + size can round up to size itself, so y0 wraps as well.
            const int im1 = k <= 0 ? k - 1 + size : k - 1;
            const int i0 = k >= size ? k - size : k;
            const int i1 = k + 1 >= size ? k + 1 - size : k + 1;
            const int i2 = k + 2 >= size ? k + 2 - size : k + 2;

            const float ym1 = ring[im1];
            const float y0 = ring[i0];
            const float y1 = ring[i1];
            const float y2 = ring[i2];

            const float c1 = 0.5f * (y1 - ym1);
            const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
            const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
            return ((c3 * t + c2) * t + c1) * t + y0;
        }

        void store (SimpleDelay& l) const
        {
            l.writeIndex = at;
            l.lastOutput = lastOutput;
            l.dcState = dcState;
        }

        // The settings stay in the line: loaded per sample, they leave the registers to the running state.
        const SimpleDelay* line;
        float* ring;
        int size;
        int at;
        float lastOutput;
        float dcState;
    };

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
