/*
 * Checks a text and then hands a zero-padded copy of it to JUCE's XML parser. parseXmlText runs
 * isReadableXmlText first, cuts the text at its first zero byte and passes the rest on through
 * PaddedText.
 */
#include "params/Marrowick_XmlText.h"

namespace marrowick
{
namespace
{
// More than the parser ever steps past the end of its text.
constexpr size_t paddingBytes = 16;

class PaddedText : public juce::InputSource
{
public:
    // The true argument makes setSize clear the added bytes.
    PaddedText (const char* text, size_t length) : data (text, length) { data.setSize (length + paddingBytes, true); }

    // The stream reads data in place, so it must not outlive this object.
    juce::InputStream* createInputStream() override { return new juce::MemoryInputStream (data, false); }
    juce::InputStream* createInputStreamFor (const juce::String&) override { return nullptr; }
    juce::int64 hashCode() const override { return 0; }

private:
    juce::MemoryBlock data;
};
} // namespace

bool isReadableXmlText (const char* text, int numBytes)
{
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return false;

    bool rootHasBegun = false;

    // Stopping one byte early keeps text[i + 1] inside the buffer. "<?xml?><a/>" passes,
    // "<a><?x?></a>" does not.
    for (int i = 0; i + 1 < numBytes && text[i] != 0; ++i)
    {
        if (text[i] != '<')
            continue;

        if (text[i + 1] == '?')
        {
            if (rootHasBegun)
                return false;
        }
        else if (text[i + 1] != '!')
        {
            rootHasBegun = true;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlText (const char* text, int numBytes)
{
    if (numBytes <= 0 || ! isReadableXmlText (text, numBytes))
        return {};

    size_t length = 0;
    while (length < (size_t) numBytes && text[length] != 0)
        ++length;

    // With no text of its own the document reads from its input source, which it owns and deletes.
    juce::XmlDocument document { juce::String() };
    document.setInputSource (new PaddedText (text, length));
    return document.getDocumentElement();
}
} // namespace marrowick
