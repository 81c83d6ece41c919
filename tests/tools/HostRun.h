#pragma once

#include <juce_core/juce_core.h>

// One run of the offline host: its exit code (-1 when it could not start or did not finish within a minute, in
// which case it is ended) and the streams asked for.
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

inline HostRun runHost (juce::StringArray arguments, int streams = juce::ChildProcess::wantStdOut)
{
    arguments.insert (0, DRAVIK_HOST_PATH);

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (arguments, streams))
        return run;

    run.output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (60000))
    {
        process.kill();
        return run;
    }

    run.exitCode = (int) process.getExitCode();
    return run;
}
