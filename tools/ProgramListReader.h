#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dravikhost
{
// Reads the program list straight from the VST3 component. JUCE's host lists programs only when the plug-in has
// a program-change parameter, which JUCE's VST3 wrapper adds only for more than one program, so a plug-in with a
// single program looks to JUCE's host as if it had none.
class ProgramListReader : public juce::ExtensionsVisitor
{
public:
    void visitVST3Client (const juce::ExtensionsVisitor::VST3Client& client) override;

    bool hasProgramList = false;
    juce::StringArray programNames;
};
} // namespace dravikhost
