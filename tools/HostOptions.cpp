/*
 * Turns the command line of the info and render commands into a HostOptions and holds the usage
 * text. The parser takes the command and the bundle path, walks once through the remaining
 * options, checking restricted values before it stores them, and finally checks what render needs
 * as a whole. The first problem ends the parse with an error text, by which time options may be
 * partly filled. No file is opened and no plug-in touched here.
 */
#include "tools/HostOptions.h"

namespace dravikhost
{
namespace
{
// At least one digit is required, so "-" or "e" alone is refused. Signs pass here; the caller
// turns away what is not above zero.
bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
}

// Digits only, so "-1", "+5" and "1.5" are refused along with empty text.
bool isWholeNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}
} // namespace

juce::String getUsage()
{
    return "usage:\n"
           "  dravik-host info <bundle> [--set Name=value ...] [--load-state <file>] [--save-state <file>]\n"
           "  dravik-host render <bundle> (--in <wav> | --signal sine|impulse|noise [--freq Hz] [--level peak])\n"
           "        [--seconds S] [--rate R] [--channels-in 1|2] [--channels-out 1|2] [--block N] [--vary-blocks]\n"
           "        [--set Name=value ...] [--load-state <file>] [--save-state <file>] [--format float|24]\n"
           "        --out <wav>\n"
           "  dravik-host editor <bundle> --png <file> [--wait-ms N]\n";
}

juce::String parseHostOptions (const juce::StringArray& arguments, HostOptions& options)
{
    if (arguments.size() < 2)
        return "expected a command and a bundle path";

    options.command = arguments[0];
    options.bundlePath = arguments[1];

    if (options.command != "info" && options.command != "render")
        return "unknown command '" + options.command + "'";

    const bool rendering = options.command == "render";

    for (int i = 2; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];

        // The one option without a value, so it is handled before the next argument is demanded
        // and consumed.
        if (name == "--vary-blocks" && rendering)
        {
            options.varyBlocks = true;
            continue;
        }

        if (i + 1 >= arguments.size())
            return "option " + name + " needs a value";

        // Steps onto the value, and the loop's own increment then moves to the next option: a name
        // at 2 has its value at 3, and the next name is at 4.
        const auto value = arguments[++i];
        const auto badValue = "bad value '" + value + "' for " + name;

        // The options both commands share are tested first; the "! rendering" branch after them
        // then refuses everything else for info.
        if (name == "--set")
        {
            // Only the first "=" splits, so "Mix=a=b" has the name "Mix" and the value "a=b". The
            // text is stored whole, and setParameter splits it the same way.
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty()
                || value.fromFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                return badValue + " (expected Name=value)";

            options.settings.add (value);
        }
        else if (name == "--load-state") options.loadStateFile = value;
        else if (name == "--save-state") options.saveStateFile = value;
        else if (! rendering) return "unknown option " + name + " for info";
        else if (name == "--in") options.inputFile = value;
        else if (name == "--out") options.outputFile = value;
        else if (name == "--signal")
        {
            if (value != "sine" && value != "impulse" && value != "noise")
                return badValue;

            options.signal = value;
        }
        else if (name == "--freq" || name == "--level" || name == "--seconds" || name == "--rate")
        {
            // Zero is refused because a stored 0 for seconds or sampleRate means "not given".
            if (! isNumber (value) || value.getDoubleValue() <= 0.0)
                return badValue;

            if (name == "--freq") options.frequency = value.getDoubleValue();
            else if (name == "--level") options.level = value.getFloatValue();
            else if (name == "--seconds") options.seconds = value.getDoubleValue();
            else options.sampleRate = value.getDoubleValue();
        }
        else if (name == "--channels-in" || name == "--channels-out")
        {
            if (value != "1" && value != "2")
                return badValue;

            (name == "--channels-in" ? options.channelsIn : options.channelsOut) = value.getIntValue();
        }
        else if (name == "--block")
        {
            if (! isWholeNumber (value) || value.getIntValue() < 1 || value.getIntValue() > maximumBlockSize)
                return badValue + " (1 to " + juce::String (maximumBlockSize) + ")";

            options.blockSize = value.getIntValue();
        }
        else if (name == "--format")
        {
            if (value != "float" && value != "24")
                return badValue;

            options.bitsPerSample = value == "float" ? 32 : 24;
        }
        else
        {
            return "unknown option " + name;
        }
    }

    if (rendering)
    {
        // The two are equal when both are empty or both are filled, so one test catches neither
        // source and two sources alike.
        if (options.inputFile.isEmpty() == options.signal.isEmpty())
            return "render needs exactly one of --in and --signal";

        if (options.outputFile.isEmpty())
            return "render needs --out";
    }

    return {};
}
} // namespace dravikhost
