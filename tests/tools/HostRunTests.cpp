/*
 * Checks runCommand against real processes: shell commands with known results, and the host stuck
 * on its input. Failures that runCommand is meant to raise are intercepted, so they count as
 * results and not as failures of these tests. For the deadline case, the process group's id is
 * then looked up in /proc to see that nothing of it still runs.
 */
#include "tests/tools/HostRun.h"
#include "tests/tools/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <sys/stat.h>

namespace
{
// Processes of the group that are still running (zombies waiting for their reaper are not).
int livingMembers (pid_t group)
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*",
                                                            juce::File::findDirectories))
    {
        // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets, so read after the last ')'.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The text after the bracket starts with a space, so field 0 is empty: " S 12 34" gives
        // state "S" in field 1, parent 12 in field 2 and group 34 in field 3. A process that ended
        // meanwhile gives no text and is skipped by the size check.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        if (fields.size() > 3 && fields[3].getIntValue() == group && fields[1] != "Z")
            ++count;
    }

    return count;
}

// Polls for up to 5 s (500 times 10 ms), because runCommand waits only for the group's leader and
// other killed members may take a moment to go.
bool groupEnds (pid_t group)
{
    for (int i = 0; i < 500 && livingMembers (group) > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return livingMembers (group) == 0;
}

struct HungCase
{
    const char* what;
    juce::StringArray command;
};

TEST (HostRun, AHungCommandFailsAtItsDeadlineNamingItAndLeavesNoProcessBehind)
{
    TemporaryFolder folder;
    const auto fifo = folder / "input.wav";
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const HungCase cases[] {
        // opening a FIFO for reading waits for a writer that never comes
        { "the host on an input that never opens",
          { DRAVIK_HOST_PATH, "render", DRAVIK_BUNDLE_PATH, "--in", fifo.getFullPathName(), "--out",
            (folder / "out.wav").getFullPathName() } },
        { "a command whose child holds its output", { "/bin/sh", "-c", "sleep 600 & echo started; wait" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto started = std::chrono::steady_clock::now();
        ::testing::TestPartResultArray failures;
        // Declared outside the block below, whose end restores normal reporting, so that the
        // checks after it count for this test.
        HostRun run;

        {
            ::testing::ScopedFakeTestPartResultReporter reporter (
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            run = runCommand (c.command, juce::ChildProcess::wantStdOut, 1000);
        }

        // far below the 600 s that the command would take
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30));
        // Has to stop the test on a mismatch, as the next check reads entry 0.
        ASSERT_EQ (failures.size(), 1);
        EXPECT_THAT (failures.GetTestPartResult (0).message(),
                     ::testing::HasSubstr ("did not finish within 1000 ms, so its process group was killed: "
                                           + c.command.joinIntoString (" ").toStdString()));
        EXPECT_EQ (run.exitCode, -1);
        // With the default of -1, no process would match and the check for survivors would pass
        // without having tested anything.
        ASSERT_GT (run.group, 0);
        EXPECT_TRUE (groupEnds (run.group));
    }
}

TEST (HostRun, GivesTheExitCodeAndTheStreamsAskedFor)
{
    const juce::StringArray command { "/bin/sh", "-c", "echo out; echo err >&2; exit 3" };

    const auto out = runCommand (command, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (out.exitCode, 3);
    EXPECT_EQ (out.output, "out\n");

    const auto both = runCommand (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    // The streams arrive through separate pipes, so their order in the output is not fixed.
    EXPECT_TRUE (both.output.contains ("out\n") && both.output.contains ("err\n")) << both.output;

    // The shell kills itself with signal 9, which is reported as 128 + 9 = 137.
    EXPECT_EQ (runCommand ({ "/bin/sh", "-c", "kill -9 $$" }).exitCode, 128 + SIGKILL);
}

TEST (HostRun, AnAssertionOnTheErrorStreamFailsTheTest)
{
    // Only standard output is asked for by default, so this also shows that the error stream is
    // examined regardless.
    EXPECT_NONFATAL_FAILURE (runCommand ({ "/bin/sh", "-c", "echo 'JUCE Assertion failure in x.cpp:1' >&2" }),
                             "reported a failed assertion");
}
} // namespace
