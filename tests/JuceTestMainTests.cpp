#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST (JuceTestMain, AFailedJuceAssertionFailsTheTestThatHitIt)
{
#if JUCE_LOG_ASSERTIONS
    EXPECT_NONFATAL_FAILURE (jassertfalse, "JUCE Assertion failure in JuceTestMainTests.cpp");
#else
    // jassert is compiled out of this build (scripts/test.sh --sanitize keeps it): JUCE's report alone
    EXPECT_NONFATAL_FAILURE (juce::Logger::writeToLog ("JUCE Assertion failure in JuceTestMainTests.cpp:1"),
                             "JUCE Assertion failure in JuceTestMainTests.cpp");
#endif
}
