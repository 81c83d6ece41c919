/*
 * Turns the command's options into audio, runs it through a plug-in offline and saves the result
 * as WAV. The input is built first, from a file or a generator, and carries its own sample rate,
 * which then drives both the plug-in and the output file. The layout has to be set before
 * rendering, because the render loop takes its channel counts from the processor and copies that
 * many channels out of the input. Failures travel back as text, and an empty string means success.
 */
#include "tools/Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace dravikhost
{
namespace
{
constexpr double defaultSampleRate = 48000.0;
constexpr double defaultSeconds = 1.0;
constexpr int defaultChannels = 2;

// Fixed seeds, so that two runs with the same options give the same noise and the same block sizes.
constexpr juce::int64 noiseSeed = 1;
constexpr juce::int64 blockSizeSeed = 2;

// Every count other than 1 becomes stereo, so callers have to pass 1 or 2.
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

const char* layoutName (int channels)
{
    return channels == 1 ? "mono" : "stereo";
}

// Zero in an option means it was not given. A value that was given must match the file, as nothing
// here resamples or remixes, and input stays untouched until all checks have passed.
juce::String readInputFile (const HostOptions& options, RenderInput& input)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.inputFile);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return "cannot read audio file " + file.getFullPathName();

    const auto channels = (int) reader->numChannels;

    if (channels != 1 && channels != 2)
        return "the input file has " + juce::String (channels) + " channels; 1 or 2 are supported";

    if (options.channelsIn != 0 && options.channelsIn != channels)
        return "the input file has " + juce::String (channels) + " channels but --channels-in is "
             + juce::String (options.channelsIn);

    if (options.sampleRate != 0.0 && options.sampleRate != reader->sampleRate)
        return "the input file's rate is " + juce::String (reader->sampleRate) + " Hz but --rate is "
             + juce::String (options.sampleRate);

    // A requested length is counted at the file's own rate: 0.5 seconds at 44100 Hz gives 22050
    // samples. Without one, the whole file is used.
    const auto numSamples = options.seconds > 0.0 ? juce::roundToInt (options.seconds * reader->sampleRate)
                                                  : (int) reader->lengthInSamples;

    input.sampleRate = reader->sampleRate;
    input.audio.setSize (channels, numSamples);
    // setSize leaves new memory uninitialised and the read below may fill only part of it.
    input.audio.clear();

    // Past the end of the file the input is silence, so a render can run on into the plug-in's tail.
    reader->read (&input.audio, 0, juce::jmin (numSamples, (int) reader->lengthInSamples), 0, true, true);
    return {};
}

void generateSignal (const HostOptions& options, RenderInput& input)
{
    input.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : defaultSampleRate;

    const auto channels = options.channelsIn != 0 ? options.channelsIn : defaultChannels;
    const auto seconds = options.seconds > 0.0 ? options.seconds : defaultSeconds;
    const auto numSamples = juce::roundToInt (seconds * input.sampleRate);

    input.audio.setSize (channels, numSamples);
    input.audio.clear();

    juce::Random noise (noiseSeed);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = input.audio.getWritePointer (ch);

        // A very short length can round to no samples at all, such as 0.00001 seconds at 48000 Hz,
        // hence the check before the first sample is written.
        if (options.signal == "impulse")
        {
            if (numSamples > 0)
                samples[0] = options.level;
        }
        else if (options.signal == "noise")
        {
            // Each channel draws its own noise.
            for (int i = 0; i < numSamples; ++i)
                samples[i] = options.level * (2.0f * noise.nextFloat() - 1.0f);
        }
        else
        {
            // Any other signal name ends up here as a sine. At 1000 Hz and a rate of 48000 the
            // step is 2 pi / 48, so a cycle takes 48 samples. The phase is computed from the index
            // rather than summed, so rounding errors do not build up.
            const auto step = juce::MathConstants<double>::twoPi * options.frequency / input.sampleRate;

            for (int i = 0; i < numSamples; ++i)
                samples[i] = options.level * (float) std::sin (step * i);
        }
    }
}

juce::String writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, const HostOptions& options)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputFile);

    // A file output stream appends to an existing file.
    if (file.exists() && ! file.deleteFile())
        return "cannot replace " + file.getFullPathName();

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return "cannot write " + file.getFullPathName();

    juce::WavAudioFormat wav;
    // The stream is only lent here: when no writer can be made, the unique_ptr still owns it and
    // deletes it on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) audio.getNumChannels(),
                                                                          options.bitsPerSample, {}, 0));

    if (writer == nullptr)
        return "cannot write WAV to " + file.getFullPathName();

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return "cannot write " + file.getFullPathName();

    // Destroying the writer on return completes the WAV header and closes the file, so it is
    // finished before the caller reports success.
    return {};
}
} // namespace

juce::String makeRenderInput (const HostOptions& options, RenderInput& input)
{
    if (options.inputFile.isNotEmpty())
        return readInputFile (options, input);

    generateSignal (options, input);
    return {};
}

// Asks for exactly one input bus and one output bus. Call it before the processor is prepared.
juce::String setChannelLayout (juce::AudioProcessor& processor, int channelsIn, int channelsOut)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (channelsIn));
    layout.outputBuses.add (channelSet (channelsOut));

    if (! processor.setBusesLayout (layout))
        return juce::String ("the plug-in refuses the layout ") + layoutName (channelsIn) + "->"
             + layoutName (channelsOut);

    return {};
}

juce::String renderToFile (juce::AudioProcessor& processor, const RenderInput& input, const HostOptions& options)
{
    const auto numSamples = input.audio.getNumSamples();
    const auto channelsIn = processor.getTotalNumInputChannels();
    const auto channelsOut = processor.getTotalNumOutputChannels();
    const auto maximumBlock = options.blockSize;

    // Set before preparing, so the plug-in already knows it runs offline when it sets itself up.
    processor.setNonRealtime (true);
    processor.prepareToPlay (input.sampleRate, maximumBlock);

    // processBlock works in place, so one buffer needs room for the larger side. For mono to
    // stereo it has two channels, and the second arrives silent.
    juce::AudioBuffer<float> block (juce::jmax (channelsIn, channelsOut), maximumBlock);
    juce::AudioBuffer<float> output (channelsOut, numSamples);
    juce::MidiBuffer midi;
    juce::Random blockSizes (blockSizeSeed);
    int numBlocks = 0;

    for (int position = 0; position < numSamples; ++numBlocks)
    {
        // nextInt gives 0 to maximumBlock - 1, so adding 1 keeps sizes from 1 to the maximum
        // promised in prepareToPlay.
        const auto wanted = options.varyBlocks ? 1 + blockSizes.nextInt (maximumBlock) : maximumBlock;
        // The last block is cut to what remains: 48000 samples in blocks of 512 make 93 full
        // blocks and one of 384.
        const auto n = juce::jmin (wanted, numSamples - position);

        // The final argument keeps the allocated memory, so only the size the plug-in sees
        // changes.
        block.setSize (block.getNumChannels(), n, false, false, true);
        // The buffer still holds the previous block's output.
        block.clear();

        for (int ch = 0; ch < channelsIn; ++ch)
            block.copyFrom (ch, 0, input.audio, ch, position, n);

        processor.processBlock (block, midi);
        // Events the plug-in left here would otherwise be fed back to it with the next block.
        midi.clear();

        // Output lands at the position its input came from, so any latency of the plug-in stays in
        // the file as a delay.
        for (int ch = 0; ch < channelsOut; ++ch)
            output.copyFrom (ch, position, block, ch, 0, n);

        position += n;
    }

    processor.releaseResources();

    if (auto error = writeWavFile (output, input.sampleRate, options); error.isNotEmpty())
        return error;

    std::cout << "rendered " << numSamples << " samples in " << numBlocks << " blocks of at most " << maximumBlock
              << ", " << layoutName (channelsIn) << "->" << layoutName (channelsOut) << " at " << input.sampleRate
              << " Hz" << std::endl
              << "wrote " << juce::File::getCurrentWorkingDirectory().getChildFile (options.outputFile).getFullPathName()
              << " (" << (options.bitsPerSample == 32 ? "32-bit float" : "24-bit") << ")" << std::endl;
    return {};
}
} // namespace dravikhost
