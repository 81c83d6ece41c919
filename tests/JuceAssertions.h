#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Runs a step that hands JUCE what its debug checks call a programmer's mistake, on purpose: a host's value out
// of its contract, say, or a damaged text. Where JUCE's assertions are compiled in, each one that the step fails
// must come from one of the named JUCE files; any other failure still fails the test.
template <typename Step>
void allowingJuceAssertionsFrom (std::initializer_list<const char*> juceFiles, Step&& step)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter (
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        step();
    }

    for (int i = 0; i < failures.size(); ++i)
    {
        const std::string message = failures.GetTestPartResult (i).message();
        bool allowed = false;

        for (auto* file : juceFiles)
            allowed = allowed || message.find (std::string ("JUCE Assertion failure in ") + file + ":") != std::string::npos;

        if (! allowed)
            ADD_FAILURE_AT (failures.GetTestPartResult (i).file_name() != nullptr
                                ? failures.GetTestPartResult (i).file_name()
                                : "unknown",
                            failures.GetTestPartResult (i).line_number())
                << message;
    }
}
