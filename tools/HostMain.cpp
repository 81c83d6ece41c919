// dravik-host: loads a VST3 bundle through JUCE's VST3 hosting and reports on it or renders audio through it.

#include "tools/EditorSnapshot.h"
#include "tools/HostOptions.h"
#include "tools/InfoReport.h"
#include "tools/ParameterValues.h"
#include "tools/PluginLoader.h"
#include "tools/PluginState.h"
#include "tools/Renderer.h"

#include <iostream>

namespace dravikhost
{
namespace
{
// State and parameter settings, in this order, then the values that result.
juce::String applyStateAndSettings (juce::AudioProcessor& processor, const HostOptions& options)
{
    // The state goes first because loading it afterwards could overwrite the settings; this way a
    // --set value wins over the one in the file.
    if (options.loadStateFile.isNotEmpty())
        if (auto error = loadState (processor, options.loadStateFile); error.isNotEmpty())
            return error;

    for (const auto& setting : options.settings)
        if (auto error = setParameter (processor, setting); error.isNotEmpty())
            return error;

    printParameterValues (processor);
    return {};
}

// Each step returns its error text at once, so a failure skips all later steps, the saving of the
// state included.
juce::String run (const HostOptions& options)
{
    // Declared before plugin, so the plug-in instance is destroyed before the format.
    juce::VST3PluginFormat format;
    LoadedPlugin plugin;

    if (auto error = loadPlugin (format, options.bundlePath, plugin); error.isNotEmpty())
        return error;

    auto& processor = *plugin.instance;

    if (options.command == "info")
    {
        // Printed before any state or setting is applied, so the report describes the plug-in as
        // loaded.
        printInfo (plugin);

        if (auto error = applyStateAndSettings (processor, options); error.isNotEmpty())
            return error;
    }
    else
    {
        RenderInput input;

        if (auto error = makeRenderInput (options, input); error.isNotEmpty())
            return error;

        const auto channelsIn = input.audio.getNumChannels();
        // Zero means not given and follows the input: a mono input without --channels-out renders
        // 1 to 1.
        const auto channelsOut = options.channelsOut != 0 ? options.channelsOut : channelsIn;

        if (auto error = setChannelLayout (processor, channelsIn, channelsOut); error.isNotEmpty())
            return error;

        if (auto error = applyStateAndSettings (processor, options); error.isNotEmpty())
            return error;

        if (auto error = renderToFile (processor, input, options); error.isNotEmpty())
            return error;
    }

    // Saved last, so the file holds the state as the settings, and for render the rendering too,
    // have left it.
    if (options.saveStateFile.isNotEmpty())
        return saveState (processor, options.saveStateFile);

    return {};
}
} // namespace
} // namespace dravikhost

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    // An index past the end of a StringArray yields an empty string, so a call without arguments
    // falls through to parseHostOptions, which reports it.
    if (arguments[0] == "editor")
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        return dravikhost::runEditorCommand (arguments);
    }

    dravikhost::HostOptions options;

    if (auto error = dravikhost::parseHostOptions (arguments, options); error.isNotEmpty())
    {
        std::cerr << "dravik-host: " << error << std::endl
                  << dravikhost::getUsage();
        return 2;
    }

    // JUCE's VST3 hosting runs on the message thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The plug-in lives and dies inside run, while juceInitialiser still keeps the message
    // thread's machinery up.
    if (auto error = dravikhost::run (options); error.isNotEmpty())
    {
        std::cerr << "dravik-host: " << error << std::endl;
        return 1;
    }

    return 0;
}
