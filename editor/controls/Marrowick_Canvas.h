#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "params/Marrowick_HistoryLength.h"

namespace marrowick
{
// The modulation display: the history's kHistoryLength values drawn as one line, index 0 at the left. A value of
// 0 lies on the centre line, +1.25 on the bottom edge and -1.25 on the top edge.
class Marrowick_Canvas : public juce::Component
{
public:
    enum ColourIds
    {
        canvasLineColourId = 0x2000400
    };

    Marrowick_Canvas();
    ~Marrowick_Canvas() override;

    // Copies exactly kHistoryLength values; the caller repaints.
    void setEnvelope (float* newEnvelope);

    void paint (juce::Graphics& g) override;

private:
    float envelope[kHistoryLength];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marrowick_Canvas)
};
} // namespace marrowick
