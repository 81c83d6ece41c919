#include "tools/PluginState.h"

namespace dravikhost
{
namespace
{
// A parameter tree copies new parameter values into its state on a message-thread timer (up to 500 ms apart),
// so the loop runs a little longer than that before a save, as it would in a host.
constexpr int settleMilliseconds = 700;
} // namespace

juce::String loadState (juce::AudioProcessor& processor, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return "cannot read state file " + file.getFullPathName();

    processor.setStateInformation (data.getData(), (int) data.getSize());
    return {};
}

juce::String saveState (juce::AudioProcessor& processor, const juce::String& path)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMilliseconds);

    juce::MemoryBlock data;
    processor.getStateInformation (data);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    // JUCE's replaceWithData takes a folder that is not there for a programmer's mistake.
    if (! file.getParentDirectory().isDirectory() || ! file.replaceWithData (data.getData(), data.getSize()))
        return "cannot write state file " + file.getFullPathName();

    return {};
}
} // namespace dravikhost
