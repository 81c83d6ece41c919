#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace
{
std::atomic<bool> testsOver { false };

// Built with JUCE_LOG_ASSERTIONS, JUCE reports each failed jassert (the leak detector's too) to the current
// logger: during the run it fails the test that hit it, and after the run the whole program.
struct AssertionsFailTests : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (! message.startsWith ("JUCE Assertion failure"))
            return;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        __sanitizer_print_stack_trace();
#endif

        if (testsOver)
            std::_Exit (1);

        ADD_FAILURE() << message;
    }
};
} // namespace

// JUCE's message manager lives for the whole run; tests that wait for asynchronous messages pump it themselves.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::Logger::setCurrentLogger (new AssertionsFailTests); // kept to the very end, past static destructors

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        testsOver = true;
    }

    return result;
}
