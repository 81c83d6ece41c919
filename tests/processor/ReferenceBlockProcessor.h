/*
 * Computes the expected output and modulation history for a block, for bit-by-bit comparison.
 * prepare sizes the buffers, sets the smoothers and clears the history, and must run before
 * process. process copies the input, smooths the parameters, runs the chorus, records the history,
 * blends crosstalk and then dry with wet, and writes the result back into the same channels. The
 * smoothers, the chorus and the history counter carry over from one block to the next. The buffers
 * never grow, so n must not exceed maxBlock.
 */
#pragma once

// The block processing written out step by step, one loop per step, on the reference engine. The processor is
// restructured for speed and must give the same bits, history included.

#include "tests/dsp/ReferenceEngine.h"

#include <cmath>
#include <vector>

struct ReferenceBlockProcessor
{
    void prepare (double fs, int maxBlock)
    {
        const auto size = static_cast<size_t> (maxBlock);
        for (auto* b : { &inputLeft, &inputRight, &wetLeft, &wetRight, &outputLeft, &outputRight, &modulation })
            b->assign (size, 0.0f);
        for (auto& b : smoothed)
            b.assign (size, 0.0f);

        // Samples between two history entries: 800 at 48000 Hz, so the 256 entries span about 4.3
        // seconds.
        historyPeriod = (int) (fs / 60.0);
        // The product 0.25f * fs is taken in float and only then widened. Doing it all in double
        // could change the last bits of the coefficient.
        const float c = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 / (double) (0.25f * (float) fs)));
        for (auto& s : smoothers)
        {
            s.sampleRate = (float) fs;
            s.coefficient = c;
        }
        chorus.prepare ((float) fs);
        for (auto& e : history)
            e = 0.0f;
    }

    void reset()
    {
        historyCounter = 0;
        // Covers the six smoothers that feed the chorus; those of Crosstalk and Mix, 6 and 7,
        // carry their state across a reset, and the history stays too.
        for (int p = 0; p < 6; ++p)
            smoothers[p].state = 0;
        chorus.reset();
    }

    // values: the eight raw parameter values in the order Speed, Wow, Flutter, Scrape, Feedback, Stereo,
    // Crosstalk, Mix.
    void process (float* const* channels, int numIn, int numOut, int n, const float* values)
    {
        for (int ch = numIn; ch < numOut; ++ch)
            for (int i = 0; i < n; ++i)
                channels[ch][i] = 0.0f;

        // The channels are both input and output, so the dry signal is saved before anything is
        // written back; the final mix needs it.
        for (int i = 0; i < n; ++i)
            inputLeft[(size_t) i] = channels[0][i];
        if (numIn > 1)
            for (int i = 0; i < n; ++i)
                inputRight[(size_t) i] = channels[1][i];
        else if (numOut >= 2)
            for (int i = 0; i < n; ++i)
                inputRight[(size_t) i] = inputLeft[(size_t) i];

        // Feedback comes before Stereo here, the reverse of the processor's parameter order. A
        // Speed of 30 gives 1, Wow changes sign so that -25 gives 0.25, and Stereo is halved so
        // that 100 gives 0.5.
        const float targets[] { values[0] / 30.0f, -(values[1] * 0.01f), values[2] * 0.01f, values[3] * 0.01f,
                                values[4] * 0.01f, values[5] * 0.005f, values[6] * 0.01f, values[7] * 0.01f };
        for (int p = 0; p < 8; ++p)
            reference::generateBlock (smoothers[p], targets[p], smoothed[p].data(), n);

        const bool stereo = numOut >= 2;
        reference::processBlock (chorus, inputLeft.data(), stereo ? inputRight.data() : nullptr, smoothed[0].data(),
                                 smoothed[1].data(), smoothed[2].data(), smoothed[3].data(), smoothed[4].data(),
                                 smoothed[5].data(), wetLeft.data(), stereo ? wetRight.data() : nullptr,
                                 modulation.data(), n);

        for (int i = 0; i < n; ++i)
        {
            // The counter survives between blocks, so entries stay evenly spaced whatever the
            // block size. The first sample after a reset is recorded at once, with the newest
            // entry at 255.
            if (historyCounter == 0)
            {
                for (int k = 0; k < 255; ++k)
                    history[k] = history[k + 1];
                history[255] = modulation[(size_t) i];
            }
            historyCounter = historyCounter + 1;
            if (historyCounter >= historyPeriod)
                historyCounter = 0;
        }

        const float* x = smoothed[6].data();
        const float* m = smoothed[7].data();
        if (stereo)
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                wetLeft[i] = (1.0f - x[i]) * wetLeft[i] + x[i] * wetRight[i];
                // Reads the wetLeft that the line above has just changed, so the order of the two
                // matters for the bits. With x = 0.5, left 1 and right 0, left becomes 0.5 and
                // right 0.25.
                wetRight[i] = (1.0f - x[i]) * wetRight[i] + x[i] * wetLeft[i];
            }

        for (size_t i = 0; i < (size_t) n; ++i)
            outputLeft[i] = (1.0f - m[i]) * inputLeft[i] + m[i] * wetLeft[i];
        if (stereo)
            for (size_t i = 0; i < (size_t) n; ++i)
                outputRight[i] = (1.0f - m[i]) * inputRight[i] + m[i] * wetRight[i];

        for (int i = 0; i < n; ++i)
            channels[0][i] = outputLeft[(size_t) i];
        if (stereo)
            for (int i = 0; i < n; ++i)
                channels[1][i] = outputRight[(size_t) i];
    }

    std::vector<float> inputLeft, inputRight, wetLeft, wetRight, outputLeft, outputRight, modulation;
    std::vector<float> smoothed[8];
    SimpleSmoother smoothers[8];
    TapeChorus chorus;
    int historyPeriod = 0, historyCounter = 0;
    float history[256] {};
};
