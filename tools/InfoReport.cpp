/*
 * Prints a report on a loaded plug-in to standard output, mostly by asking the instance and
 * without setting a parameter. printInfo fixes the order: the description first, then parameters,
 * buses, layouts, tail, programs and MIDI. The layouts are asked before the instance is prepared;
 * it is then prepared just long enough to read the tail and released again.
 */
#include "tools/InfoReport.h"

#include "tools/ProgramListReader.h"

#include <iostream>

namespace dravikhost
{
namespace
{
const char* yesNo (bool value)
{
    return value ? "yes" : "no";
}

void printParameters (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    std::cout << "parameters: " << parameters.size() << std::endl;

    // The texts are asked for given normalised positions, so no parameter moves. The middle one
    // reveals the mapping: a range from 20 to 20000 that reads 1000 at 0.5 is not linear.
    for (auto* p : parameters)
        std::cout << "parameter " << p->getParameterIndex() << ": " << p->getName (1024).quoted()
                  << " default=" << p->getText (p->getDefaultValue(), 1024).quoted()
                  << " at0=" << p->getText (0.0f, 1024).quoted()
                  << " at0.5=" << p->getText (0.5f, 1024).quoted()
                  << " at1=" << p->getText (1.0f, 1024).quoted()
                  << " label=" << p->getLabel().quoted()
                  << " automatable=" << yesNo (p->isAutomatable()) << std::endl;

    // A null pointer means the plug-in offers no bypass parameter.
    if (auto* bypass = instance.getBypassParameter())
        std::cout << "bypass: " << bypass->getParameterIndex() << " " << bypass->getName (1024).quoted() << std::endl;
    else
        std::cout << "bypass: none" << std::endl;
}

void printBuses (juce::AudioPluginInstance& instance)
{
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
        {
            auto* bus = instance.getBus (isInput, i);
            std::cout << (isInput ? "input bus " : "output bus ") << i << ": " << bus->getName().quoted() << " "
                      << bus->getCurrentLayout().getDescription() << (bus->isEnabled() ? "" : " (disabled)")
                      << std::endl;
        }
}

// Only asks whether each layout would be supported; none is applied, so the instance keeps its
// current buses.
void printLayouts (juce::AudioPluginInstance& instance)
{
    using Set = juce::AudioChannelSet;

    struct LayoutCase
    {
        const char* name;
        Set input, output;
    };

    // Each case has exactly one input and one output bus; a disabled one is still a bus, with no
    // channels. The discrete2 case has as many channels as stereo but no speaker positions, so it
    // shows whether the plug-in looks beyond the count.
    const LayoutCase cases[] {
        { "mono->mono", Set::mono(), Set::mono() },
        { "mono->stereo", Set::mono(), Set::stereo() },
        { "stereo->stereo", Set::stereo(), Set::stereo() },
        { "stereo->mono", Set::stereo(), Set::mono() },
        { "disabled->stereo", Set::disabled(), Set::stereo() },
        { "stereo->disabled", Set::stereo(), Set::disabled() },
        { "discrete2->discrete2", Set::discreteChannels (2), Set::discreteChannels (2) },
        { "5.1->5.1", Set::create5point1(), Set::create5point1() },
        { "mono->5.1", Set::mono(), Set::create5point1() },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        std::cout << "layout " << c.name << ": "
                  << (instance.checkBusesLayoutSupported (layout) ? "accepted" : "refused") << std::endl;
    }
}

void printPrograms (juce::AudioPluginInstance& instance)
{
    std::cout << "programs (JUCE host): " << instance.getNumPrograms() << std::endl;

    ProgramListReader reader;
    // Calls back into the reader before it returns, so the reader's fields can be used right
    // after.
    instance.getExtensions (reader);

    // The flag keeps "no list" apart from a list without programs, which prints a count of 0.
    if (! reader.hasProgramList)
    {
        std::cout << "program list: none" << std::endl;
        return;
    }

    std::cout << "program list: " << reader.programNames.size() << std::endl;

    for (int i = 0; i < reader.programNames.size(); ++i)
        std::cout << "program " << i << " name: " << reader.programNames[i].quoted() << std::endl;
}
} // namespace

// Needs a plug-in that loadPlugin has filled successfully, as the instance is used without a null
// check.
void printInfo (LoadedPlugin& plugin)
{
    const auto& d = plugin.description;
    auto& instance = *plugin.instance;

    std::cout << "name: " << d.name << std::endl
              << "maker: " << d.manufacturerName << std::endl
              << "version: " << d.version << std::endl
              << "category: " << d.category << std::endl
              << "format: " << d.pluginFormatName << std::endl
              << "instance name: " << instance.getName() << std::endl;

    printParameters (instance);
    printBuses (instance);

    // Layout queries go to the plug-in itself only while it is not prepared.
    printLayouts (instance);

    // The host learns the tail in samples, and only once it has given the plug-in a sample rate.
    instance.prepareToPlay (48000.0, 512);
    // Must be read between prepareToPlay and releaseResources. A tail of 24000 samples at 48000 Hz
    // prints as 0.5.
    std::cout << "tail seconds: " << instance.getTailLengthSeconds() << std::endl;
    instance.releaseResources();

    printPrograms (instance);

    std::cout << "midi in: " << yesNo (instance.acceptsMidi()) << std::endl
              << "midi out: " << yesNo (instance.producesMidi()) << std::endl;
}
} // namespace dravikhost
