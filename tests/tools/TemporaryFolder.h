#pragma once

#include <juce_core/juce_core.h>

// A uniquely named folder in the system's temporary folder, made for one test and removed with all it holds
// (ctest runs the cases side by side).
class TemporaryFolder
{
public:
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("dravik-host-test-" + juce::Uuid().toString());
};
