#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// JUCE's message manager lives for the whole run; tests that wait for asynchronous messages pump it themselves.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
