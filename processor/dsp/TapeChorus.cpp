/*
 * Delays the left and right signals by a time that wow, flutter and scrape terms keep moving. Per
 * block, four random walks are drawn first, then oscillators and smoothers turn them into delay
 * times, then the delay lines run. processBlock picks between processFused, which does this in two
 * combined passes, and processStepByStep, which runs one component at a time over the block; both
 * share the same state and scratch buffers. prepare must have allocated the buffers, and reset
 * takes effect on oscillators, smoothers and walks when the next block starts.
 */
#include "processor/dsp/TapeChorus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <new>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// The delay time: its centre and its swing per unit of the summed modulation terms, in seconds.
constexpr float centreDelay = 0.0151f;
// With all controls in [0, 1] the summed terms run from -0.85 to 2.85, so the delay stays between
// about 0.0087 and 0.0365 s, within the 0.05 s a SimpleDelay holds by default.
constexpr float delaySwing = 0.0075f;

// Seconds of scrape delay per unit of the stereo input.
constexpr float stereoScrapeDelay = 0.035f;

// Walk rates in Hz, from the block's first speed value.
constexpr float scrapeRateBase = 40.0f, scrapeRatePerSpeed = 50.0f;
constexpr float wowDriftRate = 0.5f;
// At speed 1 this walk takes a new target three times a second.
constexpr float flutterRateDriftPerSpeed = 2.0f, flutterRateDriftBase = 1.0f;
constexpr float flutterDepthDriftBase = 0.5f;

// The wow oscillators' phase runs 2 units a second per unit of rate, over a 4-unit cycle; the wow rate is
// (0.375 x drift + 0.75) x speed.
constexpr float wowPhaseScale = 2.0f, wowCycle = 4.0f;
// At speed 1 the rate lies between 0.75 and 1.125, which puts the bumps about 2.7 to 1.8 s apart.
constexpr float wowRateSwing = 0.375f, wowRateBase = 0.75f;

// The flutter rate is speed x (1 + 0.5 x drift), its depth 0.8 x flutter x (0.4 x drift + 0.6).
constexpr float flutterCycle = 1.0f;
constexpr float flutterRateSwing = 0.5f;
constexpr float flutterDepth = 0.8f, flutterDepthSwing = 0.4f, flutterDepthBase = 0.6f;

// The terms: wow 2 x smoothed bump x wow, scrape 0.05 x scrape x noise turned to [-1, 1].
constexpr float wowDepth = 2.0f;
constexpr float scrapeDepth = 0.05f;

// The display's modulation signal: 0.4 x the summed terms, with the scrape term counted five times.
constexpr float displayScrapeWeight = 5.0f, displayScale = 0.4f;

// Maps 0 to -1, 0.5 to 0 and 1 to 1, so that the scrape term swings both ways around the centre
// delay.
inline float bipolar (float unit) { return 2.0f * unit - 1.0f; }

// One-pole low-pass with its corner at rate Hz.
inline float wowSmoothingCoefficient (float sampleRate, float rate)
{
    // At 44100 Hz a rate of 1 gives about 0.00014. A rate of 0 makes the quotient infinite and the
    // coefficient 0, so the smoother then holds its value.
    return static_cast<float> (1.0 - std::exp (-twoPi / static_cast<double> (sampleRate / rate)));
}
}

TapeChorus::TapeChorus()
{
    // The audio lines block DC. The scrape line carries a part of the delay time, whose slow
    // content has to pass unchanged.
    delayLeft.dcEnabled = true;
    delayRight.dcEnabled = true;
    scrapeDelay.dcEnabled = false;

    // The walks share one generator, so the order in which they draw decides which numbers each
    // one gets.
    for (RandomTriangleLFO* walk : walks())
        walk->generator = &randomGenerator;
}

TapeChorus::~TapeChorus()
{
    releaseScratch();
}

// This order is the draw order. The rates and outputs in processFused are matched to it by
// position, and processStepByStep runs the walks in the same order, so a change here has to be
// made in both.
std::array<RandomTriangleLFO*, 4> TapeChorus::walks()
{
    return { &scrapeNoise, &wowDrift, &flutterRateDrift, &flutterDepthDrift };
}

// Allocation and release both go through this list; a scratch buffer left out of it would get
// neither.
std::array<float**, 9> TapeChorus::scratchBuffers()
{
    return { &delayTimeBuffer, &scrapeNoiseBuffer, &wowDriftBuffer, &wowRateBuffer, &wowPulseBuffer,
             &flutterRateDriftBuffer, &flutterDepthDriftBuffer, &flutterRateBuffer, &flutterWaveBuffer };
}

bool TapeChorus::isPrepared() const
{
    // prepare keeps all scratch buffers or none, so one of them answers for the other eight.
    return delayTimeBuffer != nullptr && delayLeft.buffer != nullptr && delayRight.buffer != nullptr
        && scrapeDelay.buffer != nullptr;
}

void TapeChorus::releaseScratch()
{
    for (float** b : scratchBuffers())
    {
        float*& buffer = *b;
        delete[] buffer;
        // The null makes a second release harmless and is what processBlock tests to see that
        // there is no scratch memory.
        buffer = nullptr;
    }
}

// Sets rates and memory and clears the delay lines, but leaves the oscillator phases and the
// smoothed values as they were; restarting those is the job of reset.
void TapeChorus::prepare (float sampleRate)
{
    delayLeft.prepare (sampleRate);
    delayRight.prepare (sampleRate);
    scrapeDelay.prepare (sampleRate);

    for (RandomTriangleLFO* walk : walks())
    {
        walk->invSampleRate = 1.0f / sampleRate;
        walk->needsReset = true;
    }

    wowLeft.invSampleRate = wowPhaseScale / sampleRate;
    wowRight.invSampleRate = wowPhaseScale / sampleRate;
    flutterLeft.invSampleRate = 1.0f / sampleRate;
    flutterRight.invSampleRate = 1.0f / sampleRate;

    wowSmoothLeft.sampleRate = sampleRate;
    wowSmoothRight.sampleRate = sampleRate;

    // Frees the buffers of an earlier prepare, whose pointers the loop below overwrites.
    releaseScratch();

    // All or nothing: processBlock runs only with every scratch buffer present.
    bool allocated = true;
    for (float** b : scratchBuffers())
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

    for (RandomTriangleLFO* walk : walks())
        walk->needsReset = true;

    // Only marks the restart: the next block sets the phase to 0 at its first sample.
    wowLeft.resetAt = 0;
    wowRight.resetAt = 0;
    flutterLeft.resetAt = 0;
    flutterRight.resetAt = 0;

    // Any state other than -1 makes the next block start from its first bump value.
    wowSmoothLeft.state = 0;
    wowSmoothRight.state = 0;
}

// With a right channel, stereo is overwritten with the scrape delay in seconds, so the caller must
// refill it for each block. numSamples must not exceed scratchCapacity, the length of the scratch
// buffers. outL must not be the buffer of inR, because left output is written before the right
// input of the same sample is read. Without scratch buffers the call returns and leaves the
// outputs untouched.
void TapeChorus::processBlock (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                               float* feedback, float* stereo, float* outL, float* outR, float* modulation,
                               int numSamples)
{
    const int n = numSamples;

    if (n < 1 || delayTimeBuffer == nullptr)
        return;

    const bool withRight = inR != nullptr && outR != nullptr;

    // The fused loop covers what owners ask for: restarts at the first sample and every ring present.
    const bool fusable = wowLeft.startBlock (n) && flutterLeft.startBlock (n) && delayLeft.buffer != nullptr
                      && (! withRight
                          || (wowRight.startBlock (n) && flutterRight.startBlock (n) && delayRight.buffer != nullptr
                              && scrapeDelay.buffer != nullptr));

    // The test above may already have applied some restarts. That does not disturb the slower
    // path: its oscillators call startBlock again and find the restart either done or still
    // pending.
    if (! fusable)
        processStepByStep (inL, inR, speed, wow, flutter, scrape, feedback, stereo, outL, outR, modulation, n);
    else if (withRight)
        processFused<true> (inL, inR, speed, wow, flutter, scrape, feedback, stereo, outL, outR, modulation, n);
    else
        processFused<false> (inL, inR, speed, wow, flutter, scrape, feedback, stereo, outL, outR, modulation, n);

    // Runs after the block, so a line that overflowed starts the next one from silence instead of
    // passing the bad value on through its feedback.
    for (SimpleDelay* line : { &delayLeft, &delayRight, &scrapeDelay })
        line->resetIfNotFinite();
}

// The arithmetic of processStepByStep in two passes, modulation then delay lines, each sample by sample: every
// oscillator, smoother and delay line carries its own chain of dependent steps, and running several of them side
// by side lets those chains overlap. Two passes rather than one keep each pass's state in registers.
template <bool withRight>
void TapeChorus::processFused (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                               float* feedback, float* stereo, float* outL, float* outR, float* modulation, int n)
{
    // The walks draw in this order, each over the whole block.
    const auto walksInOrder = walks();
    // At speed 1 the four rates are 90, 0.5, 3 and 1.5 Hz. Only the block's first speed counts,
    // because a walk keeps one rate per block.
    const float walkRates[] { scrapeRateBase + scrapeRatePerSpeed * speed[0], wowDriftRate,
                              flutterRateDriftPerSpeed * speed[0] + flutterRateDriftBase,
                              speed[0] + flutterDepthDriftBase };
    float* const walkOutputs[] { scrapeNoiseBuffer, wowDriftBuffer, flutterRateDriftBuffer, flutterDepthDriftBuffer };
    RandomTriangleLFO::generateBlocks (walksInOrder.data(), walkRates, walkOutputs, 4, n);

    // Needs the wow drift just drawn. The smoothing corner follows the first wow rate of the block
    // and stays put until the next, while the oscillator rate below changes per sample.
    const float firstWowRate = (wowRateSwing * wowDriftBuffer[0] + wowRateBase) * speed[0];
    wowSmoothLeft.coefficient = wowSmoothingCoefficient (wowSmoothLeft.sampleRate, firstWowRate);
    if (withRight)
        wowSmoothRight.coefficient = wowSmoothingCoefficient (wowSmoothRight.sampleRate, firstWowRate);

    // The delay pass reads the times and terms that this pass leaves in the scratch buffers, so
    // the order is fixed.
    modulationPass<withRight> (speed, wow, flutter, scrape, stereo, modulation, n);
    delayPass<withRight> (inL, inR, feedback, stereo, outL, outR, n);
}

// Leaves the scrape term in scrapeNoiseBuffer, the left delay time in delayTimeBuffer, the right channel's flutter
// plus wow terms in wowPulseBuffer and the scrape delay in stereo.
template <bool withRight>
void TapeChorus::modulationPass (float* speed, float* wow, float* flutter, float* scrape, float* stereo,
                                 float* modulation, int n)
{
    // Holds the raw noise on entry; each entry is read once and then replaced by its scrape term.
    float* const terms = scrapeNoiseBuffer;
    const float* const wowDrifts = wowDriftBuffer;
    const float* const rateDrifts = flutterRateDriftBuffer;
    const float* const depthDrifts = flutterDepthDriftBuffer;
    float* const timesL = delayTimeBuffer;
    float* const partialR = wowPulseBuffer;

    // Both channels' state is loaded, but the right one is written back only when there is a right
    // channel, so a mono block leaves it where it was.
    float wowPhaseL = wowLeft.phase, wowPhaseR = wowRight.phase;
    float flutterPhaseL = flutterLeft.phase, flutterPhaseR = flutterRight.phase;
    const float wowIncL = wowLeft.invSampleRate, wowIncR = wowRight.invSampleRate;
    const float flutterIncL = flutterLeft.invSampleRate, flutterIncR = flutterRight.invSampleRate;

    float smoothL = wowSmoothLeft.current, smoothR = wowSmoothRight.current;
    bool snapL = wowSmoothLeft.state != -1, snapR = wowSmoothRight.state != -1;
    const float smoothKL = wowSmoothLeft.coefficient, smoothKR = wowSmoothRight.coefficient;

    for (int i = 0; i < n; ++i)
    {
        const float sp = speed[i];
        const float wowRate = (wowRateSwing * wowDrifts[i] + wowRateBase) * sp;
        const float flutterRate = flutterRateSwing * sp * rateDrifts[i] + sp;

        const float bumpL = wowLeft.pulseAt (wowPhaseL);
        wowPhaseL = SimpleLFO::advance (wowPhaseL, wowIncL * wowRate, wowCycle);
        // Replaces the old smoothed value by the first bump, as SimpleSmoother::processBlock does;
        // the step that follows then returns that bump unchanged.
        if (snapL)
        {
            smoothL = bumpL;
            snapL = false;
        }
        smoothL = SimpleSmoother::step (smoothL, bumpL, smoothKL);

        const float waveL = flutterLeft.sineAt (flutterPhaseL);
        flutterPhaseL = SimpleLFO::advance (flutterPhaseL, flutterIncL * flutterRate, flutterCycle);

        const float depth = flutter[i] * flutterDepth;
        const float depthDrift = flutterDepthSwing * depthDrifts[i] + flutterDepthBase;
        const float wowAmount = wow[i];

        const float w = wowDepth * smoothL * wowAmount;
        // Products and sums here and below are grouped as in processStepByStep. Regrouping them
        // would change the rounding, and the two paths would drift apart.
        const float f = (depth * waveL) * depthDrift;
        const float s = (scrape[i] * scrapeDepth) * bipolar (terms[i]);
        terms[i] = s;
        timesL[i] = (s + w + f) * delaySwing + centreDelay;
        // With s = 0.05, f = 0.8 and w = 2 this gives (0.25 + 2.8) x 0.4 = 1.22, so the signal can
        // exceed 1.
        modulation[i] = (displayScrapeWeight * s + (f + w)) * displayScale;

        if (withRight)
        {
            // Taken before stereo[i] is overwritten below: both right oscillators need the
            // unscaled offset.
            const float offset = stereo[i];

            const float bumpR = wowRight.pulseWithOffset (wowPhaseR, offset);
            wowPhaseR = SimpleLFO::advance (wowPhaseR, wowIncR * wowRate, wowCycle);
            if (snapR)
            {
                smoothR = bumpR;
                snapR = false;
            }
            smoothR = SimpleSmoother::step (smoothR, bumpR, smoothKR);

            // The right oscillators advance at the left's rates and differ by the offset, which is
            // added for the read and not kept in the phase.
            const float waveR = flutterRight.sineWithOffset (flutterPhaseR, offset);
            flutterPhaseR = SimpleLFO::advance (flutterPhaseR, flutterIncR * flutterRate, flutterCycle);

            const float wR = wowDepth * smoothR * wowAmount;
            const float fR = (depthDrift * depth) * waveR;
            // The scrape term is still missing, because the right channel takes it from the scrape
            // line, which runs in the delay pass.
            partialR[i] = fR + wR;
            stereo[i] = offset * stereoScrapeDelay;
        }
    }

    wowLeft.phase = wowPhaseL;
    flutterLeft.phase = flutterPhaseL;
    wowSmoothLeft.current = smoothL;
    wowSmoothLeft.state = -1;

    if (withRight)
    {
        wowRight.phase = wowPhaseR;
        flutterRight.phase = flutterPhaseR;
        wowSmoothRight.current = smoothR;
        wowSmoothRight.state = -1;
    }
}

// The scrape delay and both audio delay lines, in blocks whose reads are made ahead, four at a time,
// wherever no read of a block meets a sample written in it; the rest goes sample by sample.
template <bool withRight>
void TapeChorus::delayPass (float* inL, float* inR, float* feedback, float* stereo, float* outL, float* outR, int n)
{
    const float* const terms = scrapeNoiseBuffer;
    const float* const partialR = wowPulseBuffer;
    float* const times = delayTimeBuffer;
    // From here to the stores at the end the running state lives in these copies, and nothing else
    // may tick the three lines.
    SimpleDelay::Cursor left (delayLeft), right (delayRight), scrapeLine (scrapeDelay);

    constexpr int block = SimpleDelay::Cursor::maxReadBlock;
    float readsL[block], readsR[block], readsS[block], timesR[block], scrapeR[block];

    for (int start = 0; start < n; start += block)
    {
        // A block of 70 samples runs as 32, 32 and 6.
        const int m = std::min (block, n - start);
        // Has to come before the first write of this stretch. At 44100 Hz the centre delay is
        // about 666 samples, far more than a stretch of 32 needs.
        const bool aheadL = left.readBlock (times + start, m, readsL);
        bool aheadR = false;

        // The scrape line goes first, since its output is part of the right delay time. For a full
        // stretch its reads can be made ahead only if the last sample lies more than about 33
        // samples back; a stereo value of 0 asks for no delay and takes the sample-by-sample
        // branch.
        if (withRight)
        {
            // The right channel's scrape term is the left's, stereo[i] seconds later.
            if (scrapeLine.readBlock (stereo + start, m, readsS))
                for (int j = 0; j < m; ++j)
                    scrapeR[j] = scrapeLine.tickRead (terms[start + j], readsS[j]);
            else
                for (int j = 0; j < m; ++j)
                    scrapeR[j] = scrapeLine.tick (terms[start + j], stereo[start + j]);

            for (int j = 0; j < m; ++j)
                timesR[j] = (partialR[start + j] + scrapeR[j]) * delaySwing + centreDelay;

            aheadR = right.readBlock (timesR, m, readsR);
        }

        for (int j = 0; j < m; ++j)
        {
            const int i = start + j;
            // The written value needs the output of the sample before, so writing stays one sample
            // at a time even when the reads were made ahead.
            const float writtenL = SimpleDelay::finiteOrZero (inL[i]) + feedback[i] * left.lastOutput;
            outL[i] = aheadL ? left.tickRead (writtenL, readsL[j]) : left.tick (writtenL, times[i]);

            if (withRight)
            {
                const float writtenR = SimpleDelay::finiteOrZero (inR[i]) + feedback[i] * right.lastOutput;
                outR[i] = aheadR ? right.tickRead (writtenR, readsR[j]) : right.tick (writtenR, timesR[j]);
                // Comes after the left tick, which may still need times[i]. It leaves the right
                // channel's times in delayTimeBuffer, as the step-by-step path does.
                times[i] = timesR[j];
            }
        }
    }

    left.store (delayLeft);
    // Without a right channel the other two lines have not moved, so there is nothing to write
    // back.
    if (withRight)
    {
        right.store (delayRight);
        scrapeLine.store (scrapeDelay);
    }
}

// Runs each component over the whole block before the next one, passing results through the
// scratch buffers. Several buffers are used twice, first for the left and then for the right
// channel, so the order of the stages matters. It copes with a restart inside the block and with a
// missing ring, whose line then leaves its output as it was.
void TapeChorus::processStepByStep (float* inL, float* inR, float* speed, float* wow, float* flutter, float* scrape,
                                    float* feedback, float* stereo, float* outL, float* outR, float* modulation,
                                    int n)
{
    scrapeNoise.generateBlock (scrapeRateBase + scrapeRatePerSpeed * speed[0], scrapeNoiseBuffer, n);
    wowDrift.generateBlock (wowDriftRate, wowDriftBuffer, n);

    // Both wow oscillators read these rates, so this buffer has to survive until the right channel
    // is done.
    for (int i = 0; i < n; ++i)
        wowRateBuffer[i] = (wowRateSwing * wowDriftBuffer[i] + wowRateBase) * speed[i];

    wowLeft.generatePulseBlock (wowRateBuffer, nullptr, wowPulseBuffer, n);

    // Set before the smoother runs, from the first rate only, to match processFused.
    wowSmoothLeft.coefficient = wowSmoothingCoefficient (wowSmoothLeft.sampleRate, wowRateBuffer[0]);
    wowSmoothLeft.processBlock (wowPulseBuffer, wowPulseBuffer, n);

    flutterRateDrift.generateBlock (flutterRateDriftPerSpeed * speed[0] + flutterRateDriftBase, flutterRateDriftBuffer,
                                    n);
    flutterDepthDrift.generateBlock (speed[0] + flutterDepthDriftBase, flutterDepthDriftBuffer, n);

    for (int i = 0; i < n; ++i)
        flutterRateBuffer[i] = flutterRateSwing * speed[i] * flutterRateDriftBuffer[i] + speed[i];

    flutterLeft.generateBlock (flutterRateBuffer, nullptr, flutterWaveBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float w = wowDepth * wowPulseBuffer[i] * wow[i];
        const float f = (flutter[i] * flutterDepth * flutterWaveBuffer[i])
                      * (flutterDepthSwing * flutterDepthDriftBuffer[i] + flutterDepthBase);
        const float s = (scrape[i] * scrapeDepth) * bipolar (scrapeNoiseBuffer[i]);

        wowPulseBuffer[i] = w;
        flutterWaveBuffer[i] = f;
        // Kept for the right channel, which gets this term through the scrape line; the wow and
        // flutter buffers are refilled for it instead.
        scrapeNoiseBuffer[i] = s;
        delayTimeBuffer[i] = (s + w + f) * delaySwing + centreDelay;
        modulation[i] = (displayScrapeWeight * s + (f + w)) * displayScale;
    }

    // Uses up the left delay times; the same buffer takes the right ones further down.
    delayLeft.processBlock (inL, delayTimeBuffer, feedback, outL, n);

    if (inR == nullptr || outR == nullptr)
        return;

    // Here stereo is still the phase offset. The scaling to seconds has to wait until the flutter
    // oscillator has read it too.
    wowRight.generatePulseBlock (wowRateBuffer, stereo, wowPulseBuffer, n);

    wowSmoothRight.coefficient = wowSmoothingCoefficient (wowSmoothRight.sampleRate, wowRateBuffer[0]);
    wowSmoothRight.processBlock (wowPulseBuffer, wowPulseBuffer, n);

    flutterRight.generateBlock (flutterRateBuffer, stereo, flutterWaveBuffer, n);

    for (int i = 0; i < n; ++i)
        stereo[i] = stereo[i] * stereoScrapeDelay;

    // Runs in place and without feedback. If this line has no ring, the buffer keeps the undelayed
    // term and the right channel uses that.
    scrapeDelay.processBlock (scrapeNoiseBuffer, stereo, nullptr, scrapeNoiseBuffer, n);

    for (int i = 0; i < n; ++i)
    {
        const float w = wowDepth * wowPulseBuffer[i] * wow[i];
        const float f = (flutterDepthSwing * flutterDepthDriftBuffer[i] + flutterDepthBase) * (flutter[i] * flutterDepth)
                      * flutterWaveBuffer[i];
        // Flutter and wow are summed before scrape, the order that partialR and scrapeR give in
        // delayPass.
        delayTimeBuffer[i] = (f + w + scrapeNoiseBuffer[i]) * delaySwing + centreDelay;
    }

    delayRight.processBlock (inR, delayTimeBuffer, feedback, outR, n);
}
