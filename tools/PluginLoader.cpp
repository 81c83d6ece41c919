/*
 * Resolves a bundle path, checks it in steps from cheap to costly, and creates the plug-in, with a
 * separate error text for each way to fail.
 */
#include "tools/PluginLoader.h"

namespace dravikhost
{
juce::String loadPlugin (juce::VST3PluginFormat& format, const juce::String& bundlePath, LoadedPlugin& plugin)
{
    if (bundlePath.isEmpty())
        return "no bundle path given";

    // A relative path counts from the working directory; an absolute one is taken as it is.
    auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath);

#if JUCE_WINDOWS
    // JUCE's VST3 host on Windows loads the module inside the bundle, not the bundle folder.
    if (bundle.isDirectory())
        bundle = bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
#endif

    if (! bundle.exists())
        return "bundle not found: " + bundle.getFullPathName();

    if (! format.fileMightContainThisPluginType (bundle.getFullPathName()))
        return "not a VST3 bundle: " + bundle.getFullPathName();

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        return "no loadable VST3 plug-in in " + bundle.getFullPathName();

    // Filled before the instance exists, so after a failed creation the description is set while
    // instance is null. Callers must go by the returned text.
    plugin.description = *types[0];

    juce::String error;
    plugin.instance = format.createInstanceFromDescription (plugin.description, 48000.0, 512, error);

    if (plugin.instance == nullptr)
        return (error.isNotEmpty() ? error : juce::String ("cannot create the plug-in")) + ": "
             + bundle.getFullPathName();

    return {};
}
} // namespace dravikhost
