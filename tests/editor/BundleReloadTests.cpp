#include "tests/editor/EditorTestSupport.h"

#include "tools/PluginLoader.h"

#include <dlfcn.h>

// After JUCE: Xlib defines macros (KeyPress, Bool, None) that would clash with JUCE's names.
#include <X11/Xlib.h>

// The built bundle loaded and unloaded again and again in this one process, as a host does, through JUCE's VST3
// hosting with a JUCE of its own. Nothing of the plug-in may run before it is loaded or be left once it is
// unloaded, whatever the order in which its instances and editors come and go.
namespace
{
juce::File bundleLibrary()
{
    return juce::File (DRAVIK_BUNDLE_PATH).findChildFiles (juce::File::findFiles, true, "*.so").getFirst();
}

// Without a window manager, as under xvfb-run, some of the window-manager atoms that JUCE names do not exist, and
// Xlib's default handler would end the process at the first request naming one.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

bool isLoaded (const juce::File& library)
{
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

    if (handle != nullptr)
        dlclose (handle);

    return handle != nullptr;
}

struct Round
{
    const char* what;
    int instances;
    bool withEditors;
    bool closeFirstOpenedFirst;
};

using BundleReloadTest = EditorTest;

TEST_F (BundleReloadTest, LoadsAndUnloadsManyTimesWithEditorsOpenedAndClosedInAnyOrder)
{
    const auto library = bundleLibrary();
    ASSERT_TRUE (library.existsAsFile());
    ASSERT_FALSE (isLoaded (library));
    XSetErrorHandler (ignoreXError);

    const Round rounds[] { { "one editor", 1, true, true },
                           { "no editor", 1, false, true },
                           { "two editors, the first opened closed first", 2, true, true },
                           { "two editors, the last opened closed first", 2, true, false } };

    for (int repeat = 0; repeat < 3; ++repeat)
    {
        for (auto& round : rounds)
        {
            SCOPED_TRACE (juce::String (round.what) + ", repeat " + juce::String (repeat));

            {
                // JUCE's hosting keeps every bundle it opened until JUCE shuts down, so each round runs a JUCE of
                // its own, and the bundle is unloaded when the round ends.
                const juce::ScopedJuceInitialiser_GUI juce;
                juce::VST3PluginFormat format;
                std::vector<dravikhost::LoadedPlugin> plugins ((size_t) round.instances);
                std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

                for (auto& plugin : plugins)
                    ASSERT_EQ (dravikhost::loadPlugin (format, DRAVIK_BUNDLE_PATH, plugin), "");

                EXPECT_TRUE (isLoaded (library));

                if (round.withEditors)
                {
                    for (auto& plugin : plugins)
                    {
                        editors.emplace_back (plugin.instance->createEditorIfNeeded());
                        ASSERT_NE (editors.back(), nullptr);
                        editors.back()->addToDesktop (0);
                        editors.back()->setVisible (true);
                        EXPECT_EQ (editors.back()->getBounds().getWidth(), 392);
                    }
                }

                pump (300);

                if (! round.closeFirstOpenedFirst)
                    std::reverse (editors.begin(), editors.end());

                for (auto& editor : editors)
                {
                    editor.reset();
                    pump (50);
                }
            }

            EXPECT_FALSE (isLoaded (library));
        }
    }
}
} // namespace
