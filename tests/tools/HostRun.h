#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// One run of a command: its exit code (-1 when it could not start or was ended at its deadline; 128 plus the
// signal's number when a signal ended it), the streams asked for, and the id of the process group it ran in.
struct HostRun
{
    int exitCode = -1;
    juce::String output;
    pid_t group = -1;
};

// Runs a command in a process group of its own and reads its output against a deadline. Past the deadline the
// whole group is killed (so a child that the command left holding its output goes too) and the test fails
// naming the command. A JUCE assertion that the command reports on its error stream fails the test as well,
// whichever streams were asked for, unless it comes from the JUCE file named (one that the command is meant to
// provoke). JUCE's debug builds announce their version on the error stream; that line is left out.
inline HostRun runCommand (const juce::StringArray& command, int streams = juce::ChildProcess::wantStdOut,
                           int timeoutMilliseconds = 60000, const char* allowedAssertionsFrom = nullptr)
{
    HostRun run;
    const auto commandLine = command.joinIntoString (" ");

    int out[2], err[2];
    if (pipe2 (out, O_CLOEXEC) != 0 || pipe2 (err, O_CLOEXEC) != 0)
    {
        ADD_FAILURE() << "no pipe for " << commandLine;
        return run;
    }

    std::vector<std::string> words;
    for (auto& word : command)
        words.push_back (word.toStdString());

    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, err[1], 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    pid_t pid = -1;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    close (out[1]);
    close (err[1]);

    if (spawned != 0)
    {
        close (out[0]);
        close (err[0]);
        return run;
    }

    run.group = pid;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    const auto remaining = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return (int) juce::jmax ((long long) 0, (long long) left);
    };

    juce::MemoryOutputStream wanted;
    std::string errors;
    pollfd fds[] { { out[0], POLLIN, 0 }, { err[0], POLLIN, 0 } };
    int open = 2;
    bool late = false;

    while (open > 0 && ! late)
    {
        const auto ready = poll (fds, 2, remaining());

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
        {
            late = true;
            break;
        }

        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;

            char chunk[4096];
            const auto got = read (fds[i].fd, chunk, sizeof (chunk));

            if (got <= 0)
            {
                close (fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }

            if ((streams & (i == 0 ? juce::ChildProcess::wantStdOut : juce::ChildProcess::wantStdErr)) != 0)
                wanted.write (chunk, (size_t) got);

            if (i == 1)
                errors.append (chunk, (size_t) got);
        }
    }

    // The command may close its streams and still run on.
    int status = 0;
    while (! late && waitpid (pid, &status, WNOHANG) == 0)
    {
        if (remaining() == 0)
            late = true;
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    if (late)
    {
        kill (-pid, SIGKILL);
        waitpid (pid, &status, 0);
        ADD_FAILURE() << "did not finish within " << timeoutMilliseconds << " ms, so its process group was killed: "
                      << commandLine;
    }
    else
    {
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    for (auto& fd : fds)
        if (fd.fd >= 0)
            close (fd.fd);

    // an assertion of the file allowed is accounted for here, and left out of the output like the version line
    const juce::String assertion ("JUCE Assertion failure in ");
    const auto allowed = allowedAssertionsFrom != nullptr ? assertion + allowedAssertionsFrom + ":" : juce::String();
    const auto isNoise = [&] (const juce::String& line) {
        return line == juce::SystemStats::getJUCEVersion() || (allowed.isNotEmpty() && line.startsWith (allowed));
    };

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (wanted.getData()), (int) wanted.getDataSize());
    juce::StringArray kept;
    for (auto& line : juce::StringArray::fromTokens (text, "\n", ""))
        if (! isNoise (line))
            kept.add (line);
    run.output = kept.joinIntoString ("\n");

    for (auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (errors.data(), (int) errors.size())))
        if (line.startsWith (assertion) && ! isNoise (line))
        {
            ADD_FAILURE() << commandLine << " reported a failed assertion:\n"
                          << errors;
            break;
        }

    return run;
}

// The offline host, within two minutes: far beyond what any of its runs takes even on a loaded machine.
inline HostRun runHost (juce::StringArray arguments, int streams = juce::ChildProcess::wantStdOut,
                        const char* allowedAssertionsFrom = nullptr)
{
    arguments.insert (0, DRAVIK_HOST_PATH);
    return runCommand (arguments, streams, 120000, allowedAssertionsFrom);
}
