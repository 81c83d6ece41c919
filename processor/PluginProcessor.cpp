#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "params/Marrowick_ParameterFunctions.h"
#include "params/Marrowick_ParameterIDs.h"
#include "params/Marrowick_ProductConstants.h"

MarrowickTemplateAudioProcessor::MarrowickTemplateAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr),
      presetManager (valueTreeState)
{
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

    const ParameterSpec parameters[] {
        { marrowick::kParameter_Speed,     10.0f,   60.0f,  20.0f,  ParameterUnit::Speed,          ParameterMapping::Quadratic },
        { marrowick::kParameter_Wow,       -100.0f, 100.0f, 50.0f,  ParameterUnit::BipolarPercent, ParameterMapping::Linear },
        { marrowick::kParameter_Flutter,   0.0f,    100.0f, 50.0f,  ParameterUnit::Percent,        ParameterMapping::Linear },
        { marrowick::kParameter_Scrape,    0.0f,    100.0f, 50.0f,  ParameterUnit::Percent,        ParameterMapping::Linear },
        { marrowick::kParameter_Stereo,    0.0f,    100.0f, 10.0f,  ParameterUnit::Percent,        ParameterMapping::Quadratic },
        { marrowick::kParameter_Feedback,  0.0f,    50.0f,  20.0f,  ParameterUnit::Percent,        ParameterMapping::Linear },
        { marrowick::kParameter_Crosstalk, 0.0f,    100.0f, 10.0f,  ParameterUnit::Percent,        ParameterMapping::Linear },
        { marrowick::kParameter_Mix,       0.0f,    100.0f, 100.0f, ParameterUnit::Percent,        ParameterMapping::Linear },
    };

    for (auto& p : parameters)
        valueTreeState.createAndAddParameter (marrowick::createContinuousParameter (p.id, p.id, { p.start, p.end },
                                                                                    p.defaultValue, p.unit, p.mapping));

    valueTreeState.state = juce::ValueTree (juce::Identifier ("Parameters"));
}

MarrowickTemplateAudioProcessor::~MarrowickTemplateAudioProcessor() = default;

const juce::String MarrowickTemplateAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

void MarrowickTemplateAudioProcessor::prepareToPlay (double, int)
{
}

void MarrowickTemplateAudioProcessor::releaseResources()
{
}

void MarrowickTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

double MarrowickTemplateAudioProcessor::getTailLengthSeconds() const
{
    return 300.0;
}

bool MarrowickTemplateAudioProcessor::acceptsMidi() const  { return false; }
bool MarrowickTemplateAudioProcessor::producesMidi() const { return false; }
bool MarrowickTemplateAudioProcessor::isMidiEffect() const { return false; }

void MarrowickTemplateAudioProcessor::reset()
{
}

juce::AudioProcessorEditor* MarrowickTemplateAudioProcessor::createEditor()
{
    return new MarrowickTemplateAudioProcessorEditor (*this);
}

bool MarrowickTemplateAudioProcessor::hasEditor() const { return true; }

int MarrowickTemplateAudioProcessor::getNumPrograms()                                 { return 1; }
int MarrowickTemplateAudioProcessor::getCurrentProgram()                              { return 0; }
void MarrowickTemplateAudioProcessor::setCurrentProgram (int)                         {}
const juce::String MarrowickTemplateAudioProcessor::getProgramName (int)              { return {}; }
void MarrowickTemplateAudioProcessor::changeProgramName (int, const juce::String&)    {}

void MarrowickTemplateAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (presetManager.getStateXml(), destData);
}

void MarrowickTemplateAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    presetManager.restoreStateFromXml (xml.get());
}

bool MarrowickTemplateAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    return (input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::mono())
        || (input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::stereo())
        || (input == juce::AudioChannelSet::stereo() && output == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorValueTreeState& MarrowickTemplateAudioProcessor::getValueTreeState() { return valueTreeState; }
marrowick::PresetManager& MarrowickTemplateAudioProcessor::getPresetManager()             { return presetManager; }
marrowick::PreferenceManager& MarrowickTemplateAudioProcessor::getPreferenceManager()     { return preferenceManager; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MarrowickTemplateAudioProcessor();
}
