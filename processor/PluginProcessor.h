#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/Marrowick_HistoryLength.h"
#include "params/PreferenceManager.h"
#include "params/PresetManager.h"
#include "processor/dsp/SimpleSmoother.h"
#include "processor/dsp/TapeChorus.h"

#include <array>
#include <atomic>

class MarrowickTemplateAudioProcessor : public juce::AudioProcessor
{
public:
    MarrowickTemplateAudioProcessor();
    ~MarrowickTemplateAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getValueTreeState();
    marrowick::PresetManager& getPresetManager();
    marrowick::PreferenceManager& getPreferenceManager();

    // The modulation signal at 60 values a second, oldest first; written by the audio thread.
    std::atomic<float> envelopeHistory[marrowick::kHistoryLength];

private:
    juce::AudioProcessorValueTreeState valueTreeState;
    marrowick::PresetManager presetManager;
    marrowick::PreferenceManager preferenceManager;

    // Block processing. The buffers hold the prepared block size; they are owned here and absent until prepared.
    float* inputLeft = nullptr;
    float* inputRight = nullptr;
    float* wetLeft = nullptr;
    float* wetRight = nullptr;
    float* outputLeft = nullptr;
    float* outputRight = nullptr;
    float* modulation = nullptr;
    int historyPeriod = 0;  // samples per history entry
    int historyCounter = 0; // position within the current history period
    float* speedBuffer = nullptr;
    float* wowBuffer = nullptr;
    float* flutterBuffer = nullptr;
    float* scrapeBuffer = nullptr;
    float* feedbackBuffer = nullptr;
    float* stereoBuffer = nullptr;
    float* crosstalkBuffer = nullptr;
    float* mixBuffer = nullptr;
    SimpleSmoother speedSmoother;
    SimpleSmoother wowSmoother;
    SimpleSmoother flutterSmoother;
    SimpleSmoother scrapeSmoother;
    SimpleSmoother feedbackSmoother;
    SimpleSmoother stereoSmoother;
    SimpleSmoother crosstalkSmoother;
    SimpleSmoother mixSmoother;
    TapeChorus tapeChorus;
    int preparedBlockSize = 0; // 0 until a preparation obtained every buffer: processBlock then leaves audio alone

    // Every buffer above, in the order a preparation obtains them.
    std::array<float**, 15> buffers();
    // The parameter smoothers, in the order of the targets that processBlock computes.
    std::array<SimpleSmoother*, 8> smoothers();

    void releaseBuffers();
    void processSlice (juce::AudioBuffer<float>& buffer, int start, int n, const float* targets, int numIn,
                       int numOut);
    void appendHistory (int n);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrowickTemplateAudioProcessor)
};
