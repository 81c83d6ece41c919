/*
 * Runs the chorus engine as a stereo or mono plug-in: it registers eight parameters, turns them
 * into smoothed per-sample control signals and blends the engine's wet signal with the dry input.
 * prepareToPlay has to obtain the buffers first, and preparedBlockSize tells processBlock whether
 * that succeeded. processBlock scales the parameter values once and cuts the block into slices;
 * processSlice smooths, calls the engine, records its modulation signal in the history and writes
 * the host's channels. Session state travels as XML through presetManager.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "params/Marrowick_ParameterFunctions.h"
#include "params/Marrowick_ParameterIDs.h"
#include "params/Marrowick_ProductConstants.h"
#include "params/Marrowick_XmlText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

// presetManager keeps a reference to valueTreeState, so valueTreeState must stay declared before
// it in the class: it is then built first and destroyed last.
MarrowickTemplateAudioProcessor::MarrowickTemplateAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr),
      presetManager (valueTreeState)
{
    // Stored explicitly so that a reader finds zeros even before the first block is processed.
    for (auto& value : envelopeHistory)
        value.store (0.0f);

    using marrowick::ParameterMapping;
    using marrowick::ParameterUnit;

    struct ParameterSpec
    {
        const juce::String& id;
        float start, end, defaultValue;
        ParameterUnit unit;
        ParameterMapping mapping;
    };

    // Ranges and defaults are in the units the user sees; processBlock scales them for the engine.
    const ParameterSpec parameters[] {
        { marrowick::kParameter_Speed, 10.0f, 60.0f, 20.0f, ParameterUnit::Speed, ParameterMapping::Quadratic },
        { marrowick::kParameter_Wow, -100.0f, 100.0f, 50.0f, ParameterUnit::BipolarPercent, ParameterMapping::Linear },
        { marrowick::kParameter_Flutter, 0.0f, 100.0f, 50.0f, ParameterUnit::Percent, ParameterMapping::Linear },
        { marrowick::kParameter_Scrape, 0.0f, 100.0f, 50.0f, ParameterUnit::Percent, ParameterMapping::Linear },
        { marrowick::kParameter_Stereo, 0.0f, 100.0f, 10.0f, ParameterUnit::Percent, ParameterMapping::Quadratic },
        { marrowick::kParameter_Feedback, 0.0f, 50.0f, 20.0f, ParameterUnit::Percent, ParameterMapping::Linear },
        { marrowick::kParameter_Crosstalk, 0.0f, 100.0f, 10.0f, ParameterUnit::Percent, ParameterMapping::Linear },
        { marrowick::kParameter_Mix, 0.0f, 100.0f, 100.0f, ParameterUnit::Percent, ParameterMapping::Linear },
    };

    for (auto& p : parameters)
        valueTreeState.createAndAddParameter (marrowick::createContinuousParameter (p.id, p.id, { p.start, p.end },
                                                                                    p.defaultValue, p.unit, p.mapping));

    // Assigned after the parameters are added. This type name is also the element that
    // PresetManager looks for in presets and session state, so with another name stored settings
    // would no longer be found.
    valueTreeState.state = juce::ValueTree (juce::Identifier ("Parameters"));
}

MarrowickTemplateAudioProcessor::~MarrowickTemplateAudioProcessor()
{
    releaseBuffers();
}

const juce::String MarrowickTemplateAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

// Returns the addresses of the pointers, not their values, so that callers can assign and null the
// members themselves.
std::array<float**, 15> MarrowickTemplateAudioProcessor::buffers()
{
    return { &inputLeft, &inputRight, &wetLeft, &wetRight, &outputLeft, &outputRight, &modulation,
             &speedBuffer, &wowBuffer, &flutterBuffer, &scrapeBuffer, &feedbackBuffer, &stereoBuffer,
             &crosstalkBuffer, &mixBuffer };
}

// Feedback comes before Stereo here, unlike in the constructor's parameter table. The targets in
// processBlock and the smoothed array in processSlice must keep this same order, or a control
// would drive the wrong signal.
std::array<SimpleSmoother*, 8> MarrowickTemplateAudioProcessor::smoothers()
{
    return { &speedSmoother, &wowSmoother, &flutterSmoother, &scrapeSmoother,
             &feedbackSmoother, &stereoSmoother, &crosstalkSmoother, &mixSmoother };
}

// Can be called repeatedly or after a partly failed allocation, because deleting a null pointer
// does nothing. Zeroing preparedBlockSize makes processBlock pass audio through.
void MarrowickTemplateAudioProcessor::releaseBuffers()
{
    for (float** b : buffers())
    {
        float*& buffer = *b;
        delete[] buffer;
        buffer = nullptr;
    }

    preparedBlockSize = 0;
}

void MarrowickTemplateAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The allocation loop below overwrites the pointers, so the old memory has to go first.
    releaseBuffers();

    // At least 1, because a preparedBlockSize of 0 means unprepared.
    const int capacity = std::max (maximumExpectedSamplesPerBlock, 1);
    bool allocated = true;

    // A failed allocation yields null instead of an exception. The loop still goes on, so each
    // pointer is either null or owned, and the end of this method releases them together.
    for (float** b : buffers())
    {
        *b = new (std::nothrow) float[static_cast<size_t> (capacity)];
        allocated = allocated && *b != nullptr;
    }

    // A rate outside this range cannot be processed; it leaves the processor unprepared.
    const bool usableRate = sampleRate > 0.0 && sampleRate < 1.0e9;
    // Truncated to whole samples: 44100 Hz gives 735 and 48000 Hz gives 800. A rate below 60 Hz
    // gives 0, which appendHistory treats as a step of 1.
    historyPeriod = usableRate ? static_cast<int> (sampleRate / 60.0) : 0;

    // A one-pole low-pass at 4 Hz: 0.25 s smoothing time.
    const auto fs = static_cast<float> (sampleRate);
    // At 48 kHz this is 1 - exp(-6.2832 / 12000), about 0.00052 per sample.
    const auto coefficient = static_cast<float> (1.0 - std::exp (-twoPi / static_cast<double> (0.25f * fs)));

    for (SimpleSmoother* s : smoothers())
    {
        s->sampleRate = fs;
        s->coefficient = coefficient;
    }

    // The engine sizes its delay lines from the rate: a rate that is not usable must not reach it.
    if (usableRate)
        tapeChorus.prepare (fs);

    for (auto& value : envelopeHistory)
        value.store (0.0f);

    // All or nothing. usableRate is tested again because the engine, skipped above for a bad rate,
    // may still report an earlier preparation as valid.
    if (allocated && tapeChorus.isPrepared() && usableRate)
        preparedBlockSize = capacity;
    else
        releaseBuffers();
}

// The buffers stay allocated until the next prepareToPlay or the destructor.
void MarrowickTemplateAudioProcessor::releaseResources()
{
}

void MarrowickTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flushes denormal numbers to zero during this call, since signals fading towards silence
    // could otherwise make the arithmetic much slower.
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numIn = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOut = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Unprepared, or prepared without all its memory: the host's audio passes untouched.
    if (preparedBlockSize < 1 || numIn < 1 || numOut < 1)
        return;

    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear (ch, 0, n);

    // Read once per block, so all slices of the block glide towards the same targets.
    const auto& tree = valueTreeState;
    const float speed = tree.getRawParameterValue (marrowick::kParameter_Speed)->load();
    const float wow = tree.getRawParameterValue (marrowick::kParameter_Wow)->load();
    const float flutter = tree.getRawParameterValue (marrowick::kParameter_Flutter)->load();
    const float scrape = tree.getRawParameterValue (marrowick::kParameter_Scrape)->load();
    const float feedback = tree.getRawParameterValue (marrowick::kParameter_Feedback)->load();
    const float stereo = tree.getRawParameterValue (marrowick::kParameter_Stereo)->load();
    const float crosstalk = tree.getRawParameterValue (marrowick::kParameter_Crosstalk)->load();
    const float mix = tree.getRawParameterValue (marrowick::kParameter_Mix)->load();

    // In the order of smoothers(). With the defaults, Speed 20 becomes 0.667, Wow 50 becomes -0.5
    // and Stereo 10 becomes 0.05; Wow changes sign, and Stereo reaches at most 0.5.
    const float targets[] { speed / 30.0f, -(wow * 0.01f), flutter * 0.01f, scrape * 0.01f,
                            feedback * 0.01f, stereo * 0.005f, crosstalk * 0.01f, mix * 0.01f };

    if (n < 1)
    {
        // Only the pending jumps of the smoothers happen.
        processSlice (buffer, 0, 0, targets, numIn, numOut);
        return;
    }

    // A block beyond the prepared size, or beyond what the engine takes in one call, goes in slices.
    const int slice = std::min (preparedBlockSize, tapeChorus.scratchCapacity);

    // With a slice of 512, a block of 1200 samples is processed as 512, 512 and 176.
    for (int start = 0; start < n; start += slice)
        processSlice (buffer, start, std::min (slice, n - start), targets, numIn, numOut);
}

// n must not exceed preparedBlockSize, the length of the member buffers. Those are filled from
// index 0 for each slice; start applies to the host's channels alone.
void MarrowickTemplateAudioProcessor::processSlice (juce::AudioBuffer<float>& buffer, int start, int n,
                                                    const float* targets, int numIn, int numOut)
{
    const bool stereo = numOut >= 2;
    const auto bytes = sizeof (float) * static_cast<size_t> (n);

    if (n > 0)
    {
        // The dry signal is copied because the result is written over the host's input. A mono
        // input feeding a stereo output supplies both sides.
        std::memcpy (inputLeft, buffer.getReadPointer (0, start), bytes);

        if (numIn > 1)
            std::memcpy (inputRight, buffer.getReadPointer (1, start), bytes);
        else if (stereo)
            std::memcpy (inputRight, inputLeft, bytes);
    }

    const auto parameterSmoothers = smoothers();
    float* const smoothed[] { speedBuffer, wowBuffer, flutterBuffer, scrapeBuffer,
                              feedbackBuffer, stereoBuffer, crosstalkBuffer, mixBuffer };

    // Runs even when n is 0, which is why the early return comes after it.
    SimpleSmoother::generateBlocks (parameterSmoothers.data(), targets, smoothed, 8, n);

    if (n < 1)
        return;

    tapeChorus.processBlock (inputLeft, stereo ? inputRight : nullptr, speedBuffer, wowBuffer, flutterBuffer,
                             scrapeBuffer, feedbackBuffer, stereoBuffer, wetLeft, stereo ? wetRight : nullptr,
                             modulation, n);

    // Must follow the engine call, which fills modulation, and precede the next slice, which
    // overwrites it.
    appendHistory (n);

    // Crosstalk (the left first, so the right blends with the new left), then the dry/wet mix, straight into the
    // host's channels: the same arithmetic as going through outputLeft and outputRight, in one pass.
    float* const left = buffer.getWritePointer (0, start);

    if (stereo)
    {
        float* const right = buffer.getWritePointer (1, start);

        // With x = 0.5, a wet left of 1 and a wet right of 0, l becomes 0.5 and r becomes 0.25. m
        // = 0 leaves the dry signal, m = 1 the wet one.
        for (int i = 0; i < n; ++i)
        {
            const float x = crosstalkBuffer[i];
            const float m = mixBuffer[i];
            const float l = (1.0f - x) * wetLeft[i] + x * wetRight[i];
            const float r = (1.0f - x) * wetRight[i] + x * l;
            left[i] = (1.0f - m) * inputLeft[i] + m * l;
            right[i] = (1.0f - m) * inputRight[i] + m * r;
        }
    }
    else
    {
        // Crosstalk needs two channels, so its smoothed values go unused here.
        for (int i = 0; i < n; ++i)
        {
            const float m = mixBuffer[i];
            left[i] = (1.0f - m) * inputLeft[i] + m * wetLeft[i];
        }
    }
}

// Expects n of at least 1. With a period of 800, a counter of 700 and n = 512, due is 100:
// modulation[100] is stored, due moves to 900 and the counter ends at 512 - (900 - 800) = 412.
void MarrowickTemplateAudioProcessor::appendHistory (int n)
{
    constexpr int last = marrowick::kHistoryLength - 1;

    // An entry is due whenever the counter stands at 0 at a sample; the counter then counts up to the period and
    // restarts, and one beyond a new, shorter period restarts after one sample.
    const int period = std::max (historyPeriod, 1);
    int due = historyCounter == 0 ? 0 : std::max (1, historyPeriod - historyCounter);

    if (due >= n)
    {
        // No entry falls in this slice. If the counter just completes the period it returns to 0,
        // and the first sample of the next slice gives the entry.
        const int counter = historyCounter + n;
        historyCounter = counter >= historyPeriod ? 0 : counter;
        return;
    }

    for (; due < n; due += period)
    {
        // Moves the row one place towards the oldest end and drops the oldest value. Each value is
        // atomic but the row is not, so a reader during the shift can meet a value twice.
        for (int k = 0; k < last; ++k)
            envelopeHistory[k].store (envelopeHistory[k + 1].load());
        envelopeHistory[last].store (modulation[due]);
    }

    // Samples since the last entry, that one included.
    const int counter = n - (due - period);
    historyCounter = counter >= historyPeriod ? 0 : counter;
}

double MarrowickTemplateAudioProcessor::getTailLengthSeconds() const
{
    // Fixed, whatever the Feedback setting.
    return 300.0;
}

bool MarrowickTemplateAudioProcessor::acceptsMidi() const { return false; }
bool MarrowickTemplateAudioProcessor::producesMidi() const { return false; }
bool MarrowickTemplateAudioProcessor::isMidiEffect() const { return false; }

void MarrowickTemplateAudioProcessor::reset()
{
    // The next processed sample gives a history entry; the entries already stored remain.
    historyCounter = 0;

    // Crosstalk and Mix keep gliding from where they are.
    for (SimpleSmoother* s : smoothers())
        if (s != &crosstalkSmoother && s != &mixSmoother)
            s->state = 0;

    tapeChorus.reset();
}

juce::AudioProcessorEditor* MarrowickTemplateAudioProcessor::createEditor()
{
    return new MarrowickTemplateAudioProcessorEditor (*this);
}

bool MarrowickTemplateAudioProcessor::hasEditor() const { return true; }

// One nameless program is reported, as some hosts cope badly with none; presets are handled by
// PresetManager instead.
int MarrowickTemplateAudioProcessor::getNumPrograms() { return 1; }
int MarrowickTemplateAudioProcessor::getCurrentProgram() { return 0; }
void MarrowickTemplateAudioProcessor::setCurrentProgram (int) {}
const juce::String MarrowickTemplateAudioProcessor::getProgramName (int) { return {}; }
void MarrowickTemplateAudioProcessor::changeProgramName (int, const juce::String&) {}

void MarrowickTemplateAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (presetManager.getStateXml(), destData);
}

namespace
{
// The tests and the text of juce::AudioProcessor::getXmlFromBinary, whose own parse can read past the end of the
// host's bytes or hang on a malformed text; marrowick::parseXmlText parses the same text safely.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356; // "VC2!"

    // Four bytes of marker and four of length precede the text. The size is tested first, so a
    // shorter block is never read.
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    // A stored length above the int range turns negative and is refused below.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    // The smaller length wins: 108 bytes that claim 500 of text yield 100, and 108 that claim 60
    // yield 60.
    return marrowick::parseXmlText (static_cast<const char*> (data) + 8, std::min (sizeInBytes - 8, length));
}
} // namespace

void MarrowickTemplateAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A refused block gives null, which restoreStateFromXml ignores, leaving the current settings
    // in place.
    auto xml = readStateBlock (data, sizeInBytes);
    presetManager.restoreStateFromXml (xml.get());
}

bool MarrowickTemplateAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Stereo to mono is refused, and so is a disabled main bus. processSlice handles no more than
    // two channels.
    return (input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::mono())
        || (input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::stereo())
        || (input == juce::AudioChannelSet::stereo() && output == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorValueTreeState& MarrowickTemplateAudioProcessor::getValueTreeState() { return valueTreeState; }
marrowick::PresetManager& MarrowickTemplateAudioProcessor::getPresetManager() { return presetManager; }
marrowick::PreferenceManager& MarrowickTemplateAudioProcessor::getPreferenceManager() { return preferenceManager; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The caller takes ownership.
    return new MarrowickTemplateAudioProcessor();
}
