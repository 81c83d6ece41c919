#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Records what the host would hear from a processor: gesture begins and ends and parameter changes, in order.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        change,
        end
    };

    struct Event
    {
        Kind kind;
        int parameterIndex;
        float value; // the normalised value of a change
    };

    explicit GestureRecorder (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~GestureRecorder() override { processor.removeListener (this); }

    int count (Kind kind) const
    {
        int n = 0;
        for (auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    // The kinds in order, one letter each: "b", "c", "e".
    std::string sequence() const
    {
        std::string s;
        for (auto& e : events)
            s += e.kind == Kind::begin ? 'b' : e.kind == Kind::change ? 'c'
                                                                      : 'e';
        return s;
    }

    std::vector<Event> events;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.push_back ({ Kind::change, index, newValue });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::end, index, 0.0f });
    }

    juce::AudioProcessor& processor;
};
