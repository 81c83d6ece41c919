#include "tests/fuzz/InstanceChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: libFuzzer ends the process with exit(), which can run JUCE's shutdown after the static
    // list of objects that it deletes is already gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

// Arbitrary bytes as a host's state block.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    MarrowickTemplateAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    auto fault = findFaultInInstance (processor);
    if (fault.isEmpty())
        fault = findFaultInStateRoundTrip (processor);

    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "state fuzzer: %s\n", fault.toRawUTF8());
        std::abort();
    }

    return 0;
}
