#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/PreferenceManager.h"
#include "params/PresetManager.h"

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
    std::atomic<float> envelopeHistory[256];

private:
    juce::AudioProcessorValueTreeState valueTreeState;
    marrowick::PresetManager presetManager;
    marrowick::PreferenceManager preferenceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrowickTemplateAudioProcessor)
};
