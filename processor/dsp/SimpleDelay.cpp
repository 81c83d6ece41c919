/*
 * Writes samples into a ring and reads them back a varying number of samples later, interpolating
 * between neighbours. processBlock copies the running state into a Cursor, ticks it once per
 * sample and stores it back at the end, so the members are out of date while a Cursor is at work.
 * readBlock works out a batch of reads before their samples are written and reports whether that
 * was allowed; its caller then writes with tickRead, or with tick if it was not. prepare has to
 * come first, since it makes the ring.
 */
#include "processor/dsp/SimpleDelay.h"

#include <cmath>
#include <cstddef>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#define DRAVIK_DELAY_SSE2 1
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

SimpleDelay::~SimpleDelay()
{
    delete[] buffer;
    buffer = nullptr;
    size = 0;
}

void SimpleDelay::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    maxDelaySamples = static_cast<int> (maxDelaySeconds * sampleRate);
    // The oldest of the four neighbours lies one sample beyond the delay, and the sample just
    // written needs a slot too. At 44100 Hz and 0.05 s that makes 2205 + 2 = 2207.
    size = maxDelaySamples + 2;

    delete[] buffer;
    buffer = new (std::nothrow) float[static_cast<std::size_t> (size)];

    // The nothrow form returns null on failure; size then drops to 0 so that it never describes a
    // ring that is not there.
    if (buffer == nullptr)
        size = 0;

    constexpr double minusEightyPi = -80.0 * 3.141592653589793238462643383279502884;
    // The share of the gap to the signal that dcState closes per sample, about 0.0057 at 44100 Hz.
    dcCoefficient = 1.0f - std::exp (static_cast<float> (static_cast<double> (1.0f / sampleRate) * minusEightyPi));

    reset();
}

void SimpleDelay::reset()
{
    writeIndex = 0;
    lastOutput = 0.0f;
    dcState = 0.0f;

    if (buffer != nullptr && size > 0)
        for (int i = 0; i < size; ++i)
            buffer[i] = 0.0f;
}

void SimpleDelay::processBlock (float* input, float* delayTimes, float* feedback, float* output, int numSamples)
{
    if (buffer == nullptr || numSamples < 1)
        return;

    Cursor line (*this);

    // input[i] is read before output[i] is written, which is what lets both be one buffer.
    // lastOutput is the previous sample's result, so the feedback path is one sample longer than
    // the delay read.
    if (feedback != nullptr)
        for (int i = 0; i < numSamples; ++i)
            output[i] = line.tick (finiteOrZero (input[i]) + feedback[i] * line.lastOutput, delayTimes[i]);
    else
        for (int i = 0; i < numSamples; ++i)
            output[i] = line.tick (finiteOrZero (input[i]), delayTimes[i]);

    line.store (*this);
}

void SimpleDelay::resetIfNotFinite()
{
    // Once dcState is NaN, each later step keeps it NaN, so the line could not recover by itself.
    // The ring is cleared along with it, because feedback may have written such values there.
    if (! (std::isfinite (lastOutput) && std::isfinite (dcState)))
        reset();
}

#if DRAVIK_DELAY_SSE2
// Four samples at a time, lane by lane the same single-precision operations as delayInSamples and readCubic.
bool SimpleDelay::Cursor::readBlock (const float* seconds, int count, float* reads) const
{
    // Beyond size - 3 samples some read always meets a sample written in the same block.
    if (count < 1 || count > maxReadBlock || count > size - 3)
        return false;

    const __m128 rate = _mm_set1_ps (line->sampleRate);
    const __m128 maxDelay = _mm_set1_ps (static_cast<float> (line->maxDelaySamples));
    const __m128 ringLength = _mm_set1_ps (static_cast<float> (size));
    const __m128 zero = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps (0.5f), oneAndHalf = _mm_set1_ps (1.5f), two = _mm_set1_ps (2.0f),
                 twoAndHalf = _mm_set1_ps (2.5f);
    const __m128i length = _mm_set1_epi32 (size), last = _mm_set1_epi32 (size - 1), one = _mm_set1_epi32 (1),
                  three = _mm_set1_epi32 (3), four = _mm_set1_epi32 (4), counted = _mm_set1_epi32 (count),
                  lastUnwrapped = _mm_set1_epi32 (size - 3);

    const auto wrapDown = [&] (__m128i i) { return _mm_sub_epi32 (i, _mm_and_si128 (_mm_cmpgt_epi32 (i, last), length)); };

    // at + 3 is at most size + 2 and size is at least 4 here, so one subtraction is enough to
    // wrap.
    __m128i writeAt = wrapDown (_mm_add_epi32 (_mm_set1_epi32 (at), _mm_setr_epi32 (0, 1, 2, 3)));
    __m128i sample = _mm_setr_epi32 (0, 1, 2, 3);
    __m128i clash = _mm_setzero_si128();

    for (int j = 0; j < count; j += 4)
    {
        const bool whole = j + 4 <= count;
        alignas (16) float tail[4] {};
        // The spare lanes of a short last group keep a delay of 0: they read inside the ring,
        // inBlock keeps them out of the clash test, and their results are dropped.
        if (! whole)
            for (int lane = 0; j + lane < count; ++lane)
                tail[lane] = seconds[j + lane];

        __m128 d = _mm_mul_ps (whole ? _mm_loadu_ps (seconds + j) : _mm_load_ps (tail), rate);
        d = _mm_and_ps (d, _mm_cmpge_ps (d, zero)); // negative or NaN: 0
        const __m128 over = _mm_cmpgt_ps (d, maxDelay);
        d = _mm_or_ps (_mm_andnot_ps (over, d), _mm_and_ps (over, maxDelay));

        __m128 pos = _mm_sub_ps (_mm_cvtepi32_ps (writeAt), d);
        const __m128 below = _mm_cmplt_ps (pos, zero);
        pos = _mm_or_ps (_mm_andnot_ps (below, pos), _mm_and_ps (below, _mm_add_ps (pos, ringLength)));

        // pos is not negative here, so truncation rounds down and t lies in [0, 1).
        const __m128i k = _mm_cvttps_epi32 (pos);
        const __m128 t = _mm_sub_ps (pos, _mm_cvtepi32_ps (k));

        // The newest sample read lies e - 2 samples back; it must be older than every sample of the block so far.
        __m128i e = _mm_sub_epi32 (writeAt, k);
        e = _mm_add_epi32 (e, _mm_and_si128 (_mm_cmpgt_epi32 (_mm_setzero_si128(), e), length));
        const __m128i inBlock = _mm_cmpgt_epi32 (counted, sample);
        // Sample number s of the block needs e of at least s + 3. For s = 0 and e = 3 the newest
        // neighbour is 1 back, written before the block; for s = 5 and e = 7 it is 2 back, which
        // is sample 3 of this block, so the reads clash.
        clash = _mm_or_si128 (clash, _mm_and_si128 (inBlock, _mm_cmpgt_epi32 (_mm_add_epi32 (sample, three), e)));

        alignas (16) int k0[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (k0), k);

        // Four neighbours k - 1 to k + 2, one lane each; away from the ring's ends they lie side by side.
        const bool unwrapped = _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpgt_epi32 (one, k),
                                                                _mm_cmpgt_epi32 (k, lastUnwrapped)))
                            == 0;
        __m128 ym1, y0, y1, y2;

        if (unwrapped)
        {
            // Each load fetches the four neighbours of one lane; the transpose turns them into one
            // register per neighbour, which is what the names mean from there on.
            ym1 = _mm_loadu_ps (ring + k0[0] - 1);
            y0 = _mm_loadu_ps (ring + k0[1] - 1);
            y1 = _mm_loadu_ps (ring + k0[2] - 1);
            y2 = _mm_loadu_ps (ring + k0[3] - 1);
            _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);
        }
        else
        {
            alignas (16) float y[4][4];
            for (int lane = 0; lane < 4; ++lane)
            {
                const int kl = k0[lane];
                // The same wraps as in readCubic, including k equal to size, where y0 comes from
                // index 0 and ym1 from size - 1.
                y[0][lane] = ring[kl <= 0 ? kl - 1 + size : kl - 1];
                y[1][lane] = ring[kl >= size ? kl - size : kl];
                y[2][lane] = ring[kl + 1 >= size ? kl + 1 - size : kl + 1];
                y[3][lane] = ring[kl + 2 >= size ? kl + 2 - size : kl + 2];
            }
            ym1 = _mm_load_ps (y[0]);
            y0 = _mm_load_ps (y[1]);
            y1 = _mm_load_ps (y[2]);
            y2 = _mm_load_ps (y[3]);
        }

        const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (y1, ym1));
        const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (twoAndHalf, y0)), _mm_mul_ps (two, y1)),
                                      _mm_mul_ps (half, y2));
        const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, ym1)), _mm_mul_ps (oneAndHalf, _mm_sub_ps (y0, y1)));
        const __m128 y = _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), y0);

        if (whole)
        {
            _mm_storeu_ps (reads + j, y);
        }
        else
        {
            _mm_store_ps (tail, y);
            for (int lane = 0; j + lane < count; ++lane)
                reads[j + lane] = tail[lane];
        }

        writeAt = wrapDown (_mm_add_epi32 (writeAt, four));
        sample = _mm_add_epi32 (sample, four);
    }

    // The reads are stored before the verdict is known, so after false their contents must be
    // ignored.
    return _mm_movemask_epi8 (clash) == 0;
}
#else
bool SimpleDelay::Cursor::readBlock (const float*, int, float*) const
{
    return false;
}
#endif
