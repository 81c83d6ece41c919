/*
 * Tests the preset store through a real processor: naming and listing presets, stepping through a
 * folder, loading, saving, and the state that a host keeps. A test usually builds files in a
 * folder of its own, acts on the store of an Instance, and then checks four things: parameter
 * values, the current path, the change messages and the recorded warnings. Change messages arrive
 * through the message loop, so takeChanges has to run before an action, to drop what the
 * preparation caused, and again after it, to count. The later tests cover non-finite numbers,
 * access from two threads and the factory preset.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ParameterIDs.h"
#include "params/Marrowick_ProductConstants.h"
#include "processor/PluginProcessor.h"
#include "tests/JuceAssertions.h"
#include "tests/MessageLoop.h"

#include <atomic>
#include <csignal>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#if JUCE_LINUX || JUCE_MAC
#include <sys/resource.h>
#endif

using namespace marrowick;

namespace
{
// The literal lists of eight values in these tests follow this order, from Speed to Mix, as does
// Instance::values; changing it means changing them all.
const juce::String* const parameterIDs[] { &kParameter_Speed, &kParameter_Wow, &kParameter_Flutter,
                                           &kParameter_Scrape, &kParameter_Stereo, &kParameter_Feedback,
                                           &kParameter_Crosstalk, &kParameter_Mix };

struct Warning
{
    juce::String title, message;
};
// Shared by the tests of the process and emptied in SetUp; tests that run a table of failing cases
// also empty it for each case.
std::vector<Warning> warnings;

void recordWarning (const juce::String& title, const juce::String& message)
{
    warnings.push_back ({ title, message });
}

// Counts deliveries, not calls: a ChangeBroadcaster merges the messages sent before the loop runs
// into one callback. A count of 1 therefore means at least one change since the last pump.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Change messages are posted to JUCE's message queue, so without running the loop a listener would
// hear nothing and a count of 0 would prove nothing.
void pumpMessages()
{
    runMessageLoop (30);
}

// A processor with a listener on its preset store.
struct Instance
{
    Instance() { store().addChangeListener (&changes); }
    // Needed before the members go: changes is declared after processor and is thus destroyed
    // first, which would leave the store with a dangling listener.
    ~Instance() { store().removeChangeListener (&changes); }

    PresetManager& store() { return processor.getPresetManager(); }
    juce::AudioProcessorValueTreeState& tree() { return processor.getValueTreeState(); }

    // Reads the parameter's atomic value, which is current at once, whereas the tree copies
    // changes into its state later.
    float value (const juce::String& id) { return tree().getRawParameterValue (id)->load(); }

    // Takes a plain value and goes through the normalised one, as a host does. A value comes back
    // exactly when its position is a simple binary fraction: Speed 22.5 maps to 0.5 and back to
    // 22.5.
    void set (const juce::String& id, float v)
    {
        auto* p = tree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    std::vector<float> values()
    {
        std::vector<float> result;
        for (auto* id : parameterIDs)
            result.push_back (value (*id));
        return result;
    }

    // Change messages delivered since the last call.
    int takeChanges()
    {
        pumpMessages();
        // Reading also resets the counter, so a call whose result is ignored discards the messages
        // caused by the preparation.
        return std::exchange (changes.count, 0);
    }

    MarrowickTemplateAudioProcessor processor;
    ChangeCounter changes;
};

// A preset folder that the test owns (named uniquely: ctest runs the cases as parallel processes); the warning
// box is recorded instead of shown.
class PresetStore : public ::testing::Test
{
protected:
    // The warning box has to be replaced before a test acts, as the default one would be shown.
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("dravik-presets-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
        warnings.clear();
        PresetManager::warningBox = recordWarning;
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Makes missing parent folders, so a name such as "Sub/Deep.mwk" works. The null line ending
    // leaves the text as given; JUCE's default would turn bare line feeds into CR LF, and the
    // loading test needs them as they are.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    // A preset that sets Mix to the given value and nothing else.
    juce::File writePreset (const juce::String& name, float mix)
    {
        return write (name, "<Marrowick product=\"Dravik\" version=\"1.0.2\"><Parameters><PARAM id=\"Mix\" value=\""
                                + juce::String (mix) + "\"/></Parameters></Marrowick>");
    }

    juce::File folder;
};

// Sorted because the order in which a folder lists its files depends on the file system; the sort
// here is case-sensitive.
juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (auto& f : files)
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST_F (PresetStore, NewStoreNamesTheDefaultPresetWithoutLoadingIt)
{
    Instance instance;
    EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (instance.store().getPresetName(), "Default");
    EXPECT_EQ (instance.takeChanges(), 0);
    // The defaults. Mix at 100 is also how later tests see that a load did not take place, since
    // their presets set another value.
    EXPECT_EQ (instance.values(), (std::vector<float> { 20, 50, 50, 50, 10, 20, 10, 100 }));
}

TEST_F (PresetStore, SetPresetPathBroadcastsEvenWhenUnchanged)
{
    Instance instance;
    // No such file exists: setting the path neither checks it nor loads anything.
    instance.store().setPresetPath ("/nowhere/Some Preset.mwk");
    EXPECT_EQ (instance.takeChanges(), 1);
    EXPECT_EQ (instance.store().getPresetName(), "Some Preset");

    instance.store().setPresetPath ("/nowhere/Some Preset.mwk");
    EXPECT_EQ (instance.takeChanges(), 1);
}

TEST_F (PresetStore, ListsOnlyPresetFilesDirectlyInTheCurrentFolder)
{
    // The content is no preset at all, which shows that listing goes by name and not by what is
    // inside.
    write ("A.mwk", "x");
    write (".Hidden.mwk", "x");
    write ("notes.txt", "x");
    write ("Sub/Deep.mwk", "x");
    folder.getChildFile ("Folder.mwk").createDirectory();

    Instance instance;
    instance.store().setPresetPath (folder.getChildFile ("A.mwk").getFullPathName());
    // The hidden file is listed too, while the folder named like a preset, the text file and the
    // file in the subfolder are not.
    EXPECT_EQ (fileNames (instance.store().getPresetList()), juce::StringArray (".Hidden.mwk", "A.mwk"));

    instance.store().setPresetPath (folder.getChildFile ("Missing/A.mwk").getFullPathName());
    EXPECT_TRUE (instance.store().getPresetList().isEmpty());
}

TEST_F (PresetStore, StepsThroughTheFolderSortedIgnoringCaseAndWraps)
{
    // The lower-case b tells the two sort orders apart: ignoring case gives A, b, C, while a
    // case-sensitive sort would give A, C, b. The preset in the subfolder must not turn up among
    // the steps.
    const auto a = writePreset ("A.mwk", 25.0f);
    const auto b = writePreset ("b.mwk", 50.0f);
    const auto c = writePreset ("C.mwk", 75.0f);
    writePreset ("Sub/B2.mwk", 12.5f);

    Instance instance;
    auto& store = instance.store();

    // The current preset is found although its path differs in case.
    store.setPresetPath (folder.getChildFile ("a.MWK").getFullPathName());
    // Drops the message of setPresetPath, so that the first step is counted alone.
    instance.takeChanges();

    struct Step
    {
        bool next;
        const juce::File& expected;
        float mix;
    };
    // From A forward to b and C, then past the end to A; from there back past the start to C, then
    // to b. Each file has its own Mix, so a match shows that the file was loaded and not just
    // named.
    const Step steps[] { { true, b, 50 }, { true, c, 75 }, { true, a, 25 }, { false, c, 75 }, { false, b, 50 } };

    for (auto& s : steps)
    {
        SCOPED_TRACE (s.expected.getFileName());
        s.next ? store.loadNextPreset() : store.loadPreviousPreset();
        EXPECT_EQ (store.getPresetPath(), s.expected.getFullPathName());
        EXPECT_EQ (instance.value (kParameter_Mix), s.mix);
        EXPECT_EQ (instance.takeChanges(), 1);
    }
}

TEST_F (PresetStore, SingleFileStepsToItself)
{
    const auto only = writePreset ("Only.mwk", 75.0f);
    writePreset ("Sub/Other.mwk", 12.5f);

    Instance instance;
    instance.store().setPresetPath (only.getFullPathName());
    // The path stays the same when a lone file steps to itself, so a changed Mix is what reveals
    // the reload: it has to go from 80 back to 75.
    instance.set (kParameter_Mix, 80.0f);

    instance.store().loadNextPreset();
    EXPECT_EQ (instance.value (kParameter_Mix), 75.0f);
    instance.set (kParameter_Mix, 80.0f);
    instance.store().loadPreviousPreset();
    EXPECT_EQ (instance.value (kParameter_Mix), 75.0f);
    EXPECT_EQ (instance.store().getPresetPath(), only.getFullPathName());
}

TEST_F (PresetStore, StepFromAMissingPresetGoesToTheDefaultPresetWhenThereIsOne)
{
    // The tests' own data folder stands in for the installed one; it exists only while this test makes it.
    const juce::File dataFolder (getLinuxDataFolder());
    // The test later deletes this folder with all its content, so it stops here unless the folder
    // is the throwaway one and the default preset lies within it.
    ASSERT_TRUE (dataFolder.getFileName().startsWith ("dravik-test-data-")) << dataFolder.getFullPathName();
    ASSERT_TRUE (juce::File (kDefaultPresetPath).isAChildOf (dataFolder));

    struct Case
    {
        const char* what;
        bool installed;
    };
    const Case cases[] { { "no default preset", false }, { "an installed default preset", true } };

    // Another preset stays in the folder throughout, so staying put or going to the default is a
    // choice and not for want of a neighbour.
    writePreset ("A.mwk", 25.0f);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written anew for each case because the steps below delete it.
        const auto gone = writePreset ("Gone.mwk", 75.0f);

        if (c.installed)
        {
            ASSERT_TRUE (juce::File (kDefaultPresetPath).getParentDirectory().createDirectory());
            // The copy carries Mix 75, by which the loaded default preset is recognised.
            ASSERT_TRUE (gone.copyFileTo (juce::File (kDefaultPresetPath)));
        }

        for (auto step : { &PresetManager::loadNextPreset, &PresetManager::loadPreviousPreset })
        {
            Instance instance;
            instance.store().setPresetPath (gone.getFullPathName());
            // Deleted after it became current, as when a preset disappears while it is in use.
            gone.deleteFile();
            instance.takeChanges();

            (instance.store().*step)();

            // Without an installed default the step does nothing: the path still names the missing
            // file, Mix keeps its 100 and no message is sent.
            EXPECT_EQ (instance.store().getPresetPath(), c.installed ? kDefaultPresetPath : gone.getFullPathName());
            EXPECT_EQ (instance.value (kParameter_Mix), c.installed ? 75.0f : 100.0f);
            EXPECT_EQ (instance.takeChanges(), c.installed ? 1 : 0);
        }

        EXPECT_TRUE (warnings.empty());
        // Leaves no installed preset behind for the tests that follow.
        dataFolder.deleteRecursively();
    }
}

TEST_F (PresetStore, LoadingAppliesItsRulesInOrder)
{
    // A file is loaded, refused with a warning, or passed over in silence. A refusal means XML
    // with a wrong maker or product; silence means text that is no XML, or a document of the right
    // maker and product without a parameter element.
    enum Outcome
    {
        Loads,
        Warns,
        Ignored
    };
    struct Case
    {
        const char* what;
        const char* text;
        Outcome outcome;
    };

    // Maker and product must match in case, and so must the attribute name "product", but the
    // version may be another or absent. The parameter element is matched in any case and the first
    // one wins: in the fourth case 25 comes from the lower-case element, although a later one says
    // 75.
    const Case cases[] {
        { "saved form",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Marrowick product=\"Dravik\" version=\"1.0.2\">\r\n"
          "  <Parameters>\r\n    <PARAM id=\"Mix\" value=\"25.0\"/>\r\n  </Parameters>\r\n</Marrowick>\r\n",
          Loads },
        { "one line, no declaration, no version",
          "<Marrowick product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Marrowick>", Loads },
        { "bare line feeds, other version",
          "<?xml version=\"1.0\"?>\n<Marrowick version=\"0.9\" product=\"Dravik\">\n<Parameters>\n"
          "<PARAM id=\"Mix\" value=\"25\"/>\n</Parameters>\n</Marrowick>\n",
          Loads },
        { "other attributes and children; the first parameter element counts",
          "<Marrowick colour=\"red\" product=\"Dravik\"><Other/><parameters><PARAM id=\"Mix\" value=\"25\"/></parameters>"
          "<Parameters><PARAM id=\"Mix\" value=\"75\"/></Parameters></Marrowick>",
          Loads },
        { "maker in other case",
          "<marrowick product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></marrowick>", Warns },
        { "other maker",
          "<Acme product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Acme>", Warns },
        { "product in other case",
          "<Marrowick product=\"dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Marrowick>", Warns },
        { "product attribute named in other case",
          "<Marrowick Product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Marrowick>", Warns },
        { "product missing",
          "<Marrowick version=\"1.0.2\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Marrowick>", Warns },
        { "no parameter element",
          "<Marrowick product=\"Dravik\"><Settings><PARAM id=\"Mix\" value=\"25\"/></Settings></Marrowick>", Ignored },
        { "not XML", "Mix = 25", Ignored },
        { "empty file", "", Ignored },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        warnings.clear();
        // With two dots in the name, the warning shows that just the last extension is cut off.
        const auto file = write ("Old Preset.v2.mwk", c.text);

        Instance instance;
        // A value off its default, so a load that fails but resets the parameters would be
        // noticed.
        instance.set (kParameter_Speed, 35.0f);
        const auto before = instance.values();
        instance.takeChanges();

        instance.store().loadPreset (file);

        if (c.outcome == Loads)
        {
            EXPECT_EQ (instance.value (kParameter_Mix), 25.0f);
            EXPECT_EQ (instance.store().getPresetPath(), file.getFullPathName());
            EXPECT_EQ (instance.takeChanges(), 1);
            EXPECT_TRUE (warnings.empty());
            continue;
        }

        EXPECT_EQ (instance.values(), before);
        EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
        EXPECT_EQ (instance.takeChanges(), 0);

        if (c.outcome == Warns)
        {
            // Fatal, because the next lines read the first element.
            ASSERT_EQ (warnings.size(), 1u);
            EXPECT_EQ (warnings[0].title, "Marrowick Dravik");
            EXPECT_EQ (warnings[0].message, "Unable to read data from preset \"Old Preset.v2\": incompatible format. "
                                            "Please remove this file from the preset folder.");
        }
        else
        {
            EXPECT_TRUE (warnings.empty());
        }
    }
}

TEST_F (PresetStore, UnreadableFilesAreIgnoredSilently)
{
    folder.getChildFile ("Folder.mwk").createDirectory();

    // A lead byte without its continuation bytes at the end of the text.
    const char notUtf8[] = "<Marrowick product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\xf0";
    // The size leaves out the terminating zero of the literal, so the file really ends in the
    // middle of a character.
    folder.getChildFile ("Not UTF-8.mwk").replaceWithData (notUtf8, sizeof (notUtf8) - 1);

    // JUCE's parser would never return from this one.
    write ("Instruction.mwk", "<Marrowick product=\"Dravik\"><?pi?>text<Parameters><PARAM id=\"Mix\" value=\"25\"/>"
                              "</Parameters></Marrowick>");

    // One instance takes all four files in turn; an effect of any of them would still show in the
    // checks of the next.
    Instance instance;

    for (auto name : { "Missing.mwk", "Folder.mwk", "Not UTF-8.mwk", "Instruction.mwk" })
    {
        SCOPED_TRACE (name);
        instance.store().loadPreset (folder.getChildFile (name));
        EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
        EXPECT_EQ (instance.value (kParameter_Mix), 100.0f);
        EXPECT_EQ (instance.takeChanges(), 0);
        EXPECT_TRUE (warnings.empty());
    }
}

TEST_F (PresetStore, LoadsAFileInUtf16WithItsByteOrderMark)
{
    const juce::String text ("<Marrowick product=\"Dravik\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters>"
                             "</Marrowick>");
    const auto file = folder.getChildFile ("Wide.mwk");
    // The two flags ask for UTF-16 and for the byte order mark.
    ASSERT_TRUE (file.replaceWithText (text, true, true, nullptr));

    Instance instance;
    instance.store().loadPreset (file);
    EXPECT_EQ (instance.value (kParameter_Mix), 25.0f);
    EXPECT_EQ (instance.store().getPresetPath(), file.getFullPathName());
}

TEST_F (PresetStore, SavesInTheDefaultTextFormat)
{
    Instance instance;
    const auto file = folder.getChildFile ("Saved.mwk");
    instance.store().savePreset (file);

    const auto text = file.loadFileAsString();
    // The text is checked only up to the first id, so the order in which the parameters are
    // written stays open.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<Marrowick product=\"Dravik\" version=\"1.0.2\">\r\n"
                                  "  <Parameters>\r\n    <PARAM id=\""))
        << text;
    EXPECT_TRUE (text.endsWith ("  </Parameters>\r\n</Marrowick>\r\n")) << text;
    // Once the pairs are removed, a leftover CR or LF would be a line that ends differently.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);
    // All eight parameters are written, although none of them was changed from its default.
    EXPECT_EQ (xml->getChildByName ("Parameters")->getNumChildElements(), 8);
}

TEST_F (PresetStore, SavedPresetLoadsBackAndBecomesCurrent)
{
    Instance source;
    // Each value differs from its default and lies at 0.25, 0.5 or 0.75 of its mapping, so it
    // passes the conversions unchanged and can be compared exactly: Stereo 25 is 0.5 squared times
    // 100, and Wow -50 is at 0.25.
    const float values[] { 22.5f, -50.0f, 25.0f, 75.0f, 25.0f, 12.5f, 75.0f, 25.0f };
    for (size_t i = 0; i < 8; ++i)
        source.set (*parameterIDs[i], values[i]);

    // Saved at once after the last change: the tree has not yet copied the values into its state.
    const auto file = folder.getChildFile ("Mine.mwk");
    source.store().savePreset (file);
    EXPECT_EQ (source.store().getPresetPath(), file.getFullPathName());
    EXPECT_EQ (source.store().getPresetName(), "Mine");
    EXPECT_EQ (source.takeChanges(), 1);

    // A second processor, still at its defaults, so what it shows afterwards can only come from
    // the file.
    Instance target;
    target.store().loadPreset (file);
    EXPECT_EQ (target.values(), std::vector<float> (std::begin (values), std::end (values)));
    EXPECT_EQ (target.store().getPresetPath(), file.getFullPathName());
}

TEST_F (PresetStore, SavedPresetIsWhereTheNextStepStarts)
{
    writePreset ("A.mwk", 25.0f);
    writePreset ("C.mwk", 75.0f);

    Instance instance;
    // The file does not exist before this and sorts between the other two. Going on to C shows
    // both that the save made it current and that the folder is read again at the step.
    instance.store().savePreset (folder.getChildFile ("B.mwk"));
    instance.store().loadNextPreset();
    EXPECT_EQ (instance.store().getPresetName(), "C");
}

TEST_F (PresetStore, FailedSaveWarnsWhyAndChangesNothing)
{
    // A plain file, used below as if it were a folder; the store reports it as a missing folder.
    write ("A File", "x");
    write ("Taken.mwk/Inside.txt", "x"); // an empty folder would be replaced

    struct Case
    {
        juce::File target;
        juce::String why;
    };
    std::vector<Case> cases {
        { folder.getChildFile ("No Such Folder/Mine.mwk"),
          "there is no folder \"" + folder.getChildFile ("No Such Folder").getFullPathName() + "\"." },
        { folder.getChildFile ("A File/Mine.mwk"),
          "there is no folder \"" + folder.getChildFile ("A File").getFullPathName() + "\"." },
        { folder.getChildFile ("Taken.mwk"), "a folder named \"Taken.mwk\" is already there." },
    };

#if JUCE_LINUX
    // A folder that not even root may write to.
    cases.push_back ({ juce::File ("/proc/Mine.mwk"), "you are not allowed to write to the folder \"/proc\"." });
#endif

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.target.getFullPathName());
        warnings.clear();
        // A new instance for each case, so the default path expected below is not the leftover of
        // an earlier one.
        Instance instance;
        instance.set (kParameter_Mix, 25.0f);
        const auto before = instance.values();
        // Taken with subfolders, so that a temporary file left anywhere below the folder would
        // show in the comparison.
        const auto files = fileNames (folder.findChildFiles (juce::File::findFilesAndDirectories, true));
        instance.takeChanges();

        instance.store().savePreset (c.target);

        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, "Marrowick Dravik");
        EXPECT_EQ (warnings[0].message,
                   "Unable to save preset \"" + c.target.getFileNameWithoutExtension() + "\": " + c.why);
        EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
        EXPECT_EQ (instance.takeChanges(), 0);
        EXPECT_EQ (instance.values(), before);
        EXPECT_EQ (fileNames (folder.findChildFiles (juce::File::findFilesAndDirectories, true)), files)
            << "nothing is left behind";
    }
}

#if JUCE_LINUX || JUCE_MAC
// A limit on the size of files makes the write itself stop short, as a disk that fills up during it does.
TEST_F (PresetStore, SaveThatStopsShortWarnsAndLeavesNoPartOfTheFile)
{
    // Built before the limit applies, so that nothing the processor might write while it is made
    // can fail.
    Instance instance;
    rlimit unlimited {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &unlimited), 0);
    // Keeps the hard limit and lowers just the soft one, since a process without privileges may
    // raise its soft limit again but not its hard one.
    auto limited = unlimited;
    limited.rlim_cur = 64; // bytes; a preset has some hundreds

    // Past the limit, write() fails instead of raising SIGXFSZ.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    instance.store().savePreset (folder.getChildFile ("Mine.mwk"));
    // The limit and the signal setting hold for the whole process. They are put back before the
    // next fatal assertion, which would return from the test with both still in force, and before
    // the test runner writes any file.
    setrlimit (RLIMIT_FSIZE, &unlimited);
    std::signal (SIGXFSZ, previousHandler);

    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].message, "Unable to save preset \"Mine\": the file could not be written to the disk.");
    EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (instance.takeChanges(), 0);
    // Neither a cut preset nor a temporary file remains.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
#endif

TEST_F (PresetStore, StateXmlCarriesTheTreeAndThePresetPath)
{
    Instance instance;
    instance.set (kParameter_Feedback, 12.5f);

    const auto xml = instance.store().getStateXml();
    EXPECT_EQ (xml.getTagName(), "Marrowick");
    // Just the path: unlike a preset file, the state carries no product and no version.
    EXPECT_EQ (xml.getNumAttributes(), 1);
    EXPECT_EQ (xml.getStringAttribute ("presetPath"), kDefaultPresetPath);
    ASSERT_EQ (xml.getNumChildElements(), 1);

    // Made at once after the change, which is in it all the same.
    auto* parameters = xml.getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumChildElements(), 8);
    // The number compares exactly because 12.5 is a quarter of the Feedback range of 50.
    EXPECT_EQ (parameters->getChildByAttribute ("id", "Feedback")->getDoubleAttribute ("value"), 12.5);
}

TEST_F (PresetStore, RestoreAppliesTreeAndPathIndependently)
{
    // A null path means that the path must stay as it was and that no change message comes.
    struct Case
    {
        const char* what;
        const char* xml;
        bool treeChanges;
        const char* path;
    };

    // A state is judged less strictly than a preset file: another product is accepted, and a path
    // is taken over even if nothing lies there. An empty path is ignored while its tree still
    // applies. The root must match in case, otherwise neither part is used; the parameter element
    // may be in any case.
    const Case cases[] {
        { "tree and path",
          "<Marrowick presetPath=\"/x/Y.mwk\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></Marrowick>",
          true, "/x/Y.mwk" },
        { "path only", "<Marrowick presetPath=\"/x/Missing.mwk\"/>", false, "/x/Missing.mwk" },
        { "tree only, empty path",
          "<Marrowick presetPath=\"\"><parameters><PARAM id=\"Mix\" value=\"25\"/></parameters></Marrowick>",
          true, nullptr },
        { "a preset document",
          "<Marrowick product=\"Acme\" version=\"9\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters>"
          "</Marrowick>",
          true, nullptr },
        { "root in other case",
          "<MARROWICK presetPath=\"/x/Y.mwk\"><Parameters><PARAM id=\"Mix\" value=\"25\"/></Parameters></MARROWICK>",
          false, nullptr },
        { "other root",
          "<Parameters presetPath=\"/x/Y.mwk\"><PARAM id=\"Mix\" value=\"25\"/></Parameters>", false, nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance instance;
        const auto before = instance.values();
        auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);

        // The element stays with the test's own pointer; the store is merely lent it.
        instance.store().restoreStateFromXml (xml.get());

        EXPECT_EQ (instance.value (kParameter_Mix), c.treeChanges ? 25.0f : 100.0f);
        if (! c.treeChanges)
            EXPECT_EQ (instance.values(), before);
        EXPECT_EQ (instance.store().getPresetPath(), c.path != nullptr ? juce::String (c.path) : kDefaultPresetPath);
        // The message belongs to the path: restoring the tree alone sends none.
        EXPECT_EQ (instance.takeChanges(), c.path != nullptr ? 1 : 0);
        EXPECT_TRUE (warnings.empty());
    }

    Instance instance;
    // Null is accepted and changes nothing.
    instance.store().restoreStateFromXml (nullptr);
    EXPECT_EQ (instance.store().getPresetPath(), kDefaultPresetPath);
    EXPECT_EQ (instance.takeChanges(), 0);
}

// JUCE clamps a value to the range before it is mapped, which takes +inf to the end; NaN passes that clamp and the
// mapping functions put it, like -inf, at the start.
TEST_F (PresetStore, NonFiniteValuesStayInTheRange)
{
    const auto text = juce::String ("<Marrowick product=\"Dravik\"><Parameters>")
                    + "<PARAM id=\"Speed\" value=\"nan\"/><PARAM id=\"Wow\" value=\"-inf\"/>"
                    + "<PARAM id=\"Flutter\" value=\"inf\"/><PARAM id=\"Scrape\" value=\"NaN\"/>"
                    + "<PARAM id=\"Stereo\" value=\"1e39\"/><PARAM id=\"Feedback\" value=\"-nan\"/>"
                    + "<PARAM id=\"Crosstalk\" value=\"nan\"/><PARAM id=\"Mix\" value=\"nan\"/>"
                    + "</Parameters></Marrowick>";
    const auto file = write ("Broken.mwk", text);
    // In the order of parameterIDs: NaN gives the start, so Speed 10 and Scrape 0; -inf gives Wow
    // -100; inf gives Flutter 100. The 1e39 for Stereo is finite as a double but above the largest
    // float, about 3.4e38, and ends at 100 as well.
    const std::vector<float> expected { 10, -100, 100, 0, 100, 0, 0, 0 };

    Instance fromPreset;
    fromPreset.store().loadPreset (file);
    EXPECT_EQ (fromPreset.values(), expected);

    Instance fromState;
    // The same parameters as a host state: swapping the product for a path turns the preset text
    // into one.
    auto xml = juce::parseXML (text.replace ("product=\"Dravik\"", "presetPath=\"/x/Y.mwk\""));
    fromState.store().restoreStateFromXml (xml.get());
    EXPECT_EQ (fromState.values(), expected);

    // The host's normalised values and typed texts: NaN becomes the range start (JUCE flags a NaN from a host).
    Instance fromHost;
    for (auto* p : fromHost.processor.getParameters())
    {
        // Zero is the normalised start, so for Wow the typed text stands for -100 and not for the
        // middle of its range.
        EXPECT_EQ (p->getValueForText ("nan"), 0.0f);
        allowingJuceAssertionsFrom ({ "juce_NormalisableRange.h" },
                                    [&] { p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN()); });
    }
    // Flutter and Stereo are at 0 here and not at 100, because this time each parameter was given
    // NaN.
    EXPECT_EQ (fromHost.values(), (std::vector<float> { 10, -100, 0, 0, 0, 0, 0, 0 }));
}

// The host's state thread sets the path while the message thread reads it; every read sees one whole path.
TEST_F (PresetStore, PathIsSafeAgainstTheHostStateThread)
{
    Instance instance;
    auto& store = instance.store();

    // The two names differ in letter and length, so a path mixed from both, or cut short, would
    // match neither; the lengths 120 and 150 are used again to check the name.
    const auto pathA = folder.getChildFile (juce::String::repeatedString ("a", 120) + ".mwk").getFullPathName();
    const auto pathB = folder.getChildFile (juce::String::repeatedString ("b", 150) + ".mwk").getFullPathName();
    // Parsed before the thread starts and used by that thread alone until it is joined.
    auto stateA = juce::parseXML ("<Marrowick presetPath=\"" + pathA + "\"/>");
    auto stateB = juce::parseXML ("<Marrowick presetPath=\"" + pathB + "\"/>");

    std::atomic<bool> done { false };
    std::thread hostThread ([&] {
        // Mostly the path alone, which restoring a state ends with, so that the two threads meet often.
        for (int i = 0; i < 200000; ++i)
        {
            // Every 64th round restores a whole state, in turn A and B: round 0 gives A, round 64
            // gives B.
            if (i % 64 == 0)
                store.restoreStateFromXml (i % 128 == 0 ? stateA.get() : stateB.get());
            else
                store.setPresetPath (i % 2 == 0 ? pathA : pathB);
        }
        done = true;
    });

    int badReads = 0;
    while (! done)
    {
        // The three reads are separate and may each see another path, so they are checked one by
        // one and not against each other. The default path is valid too, since the first read may
        // come before the first write.
        const auto path = store.getPresetPath();
        const auto name = store.getPresetName();
        const auto saved = store.getStateXml().getStringAttribute ("presetPath");

        for (auto& p : { path, saved })
            badReads += (p != pathA && p != pathB && p != kDefaultPresetPath) ? 1 : 0;
        badReads += (name.length() != 120 && name.length() != 150 && name != "Default") ? 1 : 0;
    }

    // Has to come before the last check: the final round, 199999, is odd and no multiple of 64, so
    // it sets path B, and after the join nothing can change it.
    hostThread.join();
    EXPECT_EQ (badReads, 0);
    EXPECT_EQ (store.getPresetPath(), pathB);
}

TEST_F (PresetStore, FactoryDefaultPresetRestoresEveryDefault)
{
    const juce::File factory (DRAVIK_FACTORY_DEFAULT_PRESET);
    ASSERT_TRUE (factory.existsAsFile());

    Instance instance;
    // All eight values differ from their defaults, so a parameter missing from the factory file or
    // stored wrongly there would show.
    const float changed[] { 22.5f, -50.0f, 25.0f, 75.0f, 25.0f, 12.5f, 75.0f, 25.0f };
    for (size_t i = 0; i < 8; ++i)
        instance.set (*parameterIDs[i], changed[i]);

    instance.store().loadPreset (factory);
    EXPECT_EQ (instance.values(), (std::vector<float> { 20, 50, 50, 50, 10, 20, 10, 100 }));
    EXPECT_EQ (instance.store().getPresetName(), "Default");
    EXPECT_TRUE (warnings.empty());
}
