/*
 * Times the whole plugin processor through processBlock, so work outside the engine counts too.
 * The fixture sets the bus layout, prepares the processor and looks up eight parameters;
 * runProcessor then warms it up untimed before the measured loop. In the automated cases all eight
 * parameters change before each timed block. JUCE has to be initialised before a fixture is built,
 * which is why main is written out here.
 */
#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include "benchmarks/BenchmarkCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;


struct ProcessorFixture
{
    explicit ProcessorFixture (bool stereoInput)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (stereoInput ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        // The layout has to be in place before prepareToPlay, which sets the processor up for the
        // buses it then has.
        processor.setBusesLayout (layout);
        processor.prepareToPlay (sampleRate, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.01f * static_cast<float> (i + 100 * ch)));

        const juce::String* ids[] { &marrowick::kParameter_Speed, &marrowick::kParameter_Wow,
                                    &marrowick::kParameter_Flutter, &marrowick::kParameter_Scrape,
                                    &marrowick::kParameter_Stereo, &marrowick::kParameter_Feedback,
                                    &marrowick::kParameter_Crosstalk, &marrowick::kParameter_Mix };
        for (int p = 0; p < 8; ++p)
            parameters[p] = processor.getValueTreeState().getParameter (*ids[p]);
    }

    // Every parameter to a new value, as a host's automation does before each block.
    void automate (int block)
    {
        // Normalised values swing between 0.1 and 0.9, with about 126 blocks per cycle. The p term
        // sets the parameters apart: at block 0 the first gets 0.5 and the second about 0.84.
        for (int p = 0; p < 8; ++p)
            parameters[p]->setValueNotifyingHost (0.5f + 0.4f * std::sin (0.05f * static_cast<float> (block) + static_cast<float> (p)));
    }

    void process() { processor.processBlock (buffer, midi); }

    MarrowickTemplateAudioProcessor processor;
    // Two channels even for mono input, because the stereo output is written into the same buffer.
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::RangedAudioParameter* parameters[8] {};
};

void runProcessor (benchmark::State& state, bool stereoInput, bool automated)
{
    ProcessorFixture fixture (stereoInput);

    // Three seconds first, so that held parameters have settled.
    for (int block = 0; block < 300; ++block)
        fixture.process();

    int block = 0;
    for (auto _ : state)
    {
        // This runs inside the timed loop, so the cost of setting and notifying is counted with
        // the block.
        if (automated)
            fixture.automate (block++);
        fixture.process();
        benchmark::ClobberMemory();
    }

    addCounters (state, blockSize, sampleRate);
}

void ProcessorStereoSettled (benchmark::State& state) { runProcessor (state, true, false); }
void ProcessorStereoAutomated (benchmark::State& state) { runProcessor (state, true, true); }
void ProcessorMonoToStereoAutomated (benchmark::State& state) { runProcessor (state, false, true); }
}

BENCHMARK (ProcessorStereoSettled);
BENCHMARK (ProcessorStereoAutomated);
BENCHMARK (ProcessorMonoToStereoAutomated);

int main (int argc, char** argv)
{
    // Has to live until main returns, so that it outlasts the processors built by the benchmarks.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    // Initialize removes the flags it knows, so anything left over is unknown and ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
