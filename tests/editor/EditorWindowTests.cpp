#include "tests/editor/EditorTestSupport.h"

#include "editor/look/Marrowick_Colours.h"
#include "tests/tools/HostRun.h"

// The editor end to end: the offline host loads the built bundle, opens the editor in a real window on an X
// display, lets it run and writes what the display shows.
namespace
{
class EditorWindowTest : public EditorTest
{
protected:
    // Runs the host with the test's own home folder, so the plug-in finds no stored zoom, on a display of its own:
    // the other tests' windows on the shared display would cover parts of the editor's, and the X server keeps no
    // picture of what is covered.
    juce::String openEditor (const juce::File& png)
    {
        const juce::StringArray command { "/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", DRAVIK_HOST_PATH,
                                          "editor", DRAVIK_BUNDLE_PATH, "--png", png.getFullPathName(),
                                          "--wait-ms", "3000" };
        const auto host = runCommand (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr,
                                      120000);
        EXPECT_EQ (host.exitCode, 0) << host.output;
        return host.output;
    }
};

struct PixelCase
{
    const char* what;
    int x;
    int y;
    juce::Colour colour;
};

TEST_F (EditorWindowTest, OpensAt392By393AndShowsThePaletteAtItsLayoutPoints)
{
    const auto png = folder.getChildFile ("editor.png");
    const auto output = openEditor (png);

    EXPECT_TRUE (output.contains ("editor: 392 x 393")) << output;
    EXPECT_TRUE (output.contains ("window: 392 x 393")) << output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 392, 393));

    const PixelCase cases[] {
        { "background above the title", 100, 5, marrowick::Colours::background },
        { "background below the knobs", 200, 385, marrowick::Colours::background },
        { "Speed knob disc", 64, 217, marrowick::Colours::blue },
        { "Scrape knob disc", 328, 217, marrowick::Colours::blue },
        { "Crosstalk knob disc", 240, 311, marrowick::Colours::red },
        { "Mix knob disc", 328, 311, marrowick::Colours::red },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (image.getPixelAt (c.x, c.y).getARGB(), c.colour.getARGB());
    }

    // Text is smoothed at its edges, but the strokes of the title hold pixels of its exact grey.
    int titlePixels = 0;
    for (int y = 15; y < 30; ++y)
        for (int x = 15; x < 150; ++x)
            titlePixels += image.getPixelAt (x, y) == marrowick::Colours::grey ? 1 : 0;

    EXPECT_GT (titlePixels, 10);
}
} // namespace
