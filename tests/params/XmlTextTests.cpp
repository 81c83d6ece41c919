/*
 * Exercises a check that judges from raw bytes whether a text can go to JUCE's XML parser, and a
 * parse function that takes the same pointer and byte length. The cases cover broken UTF-8,
 * processing instructions, early ends of the text, agreement with JUCE's own parser and external
 * entities.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_XmlText.h"

#include <cstring>

using marrowick::isReadableXmlText;

TEST (XmlText, RefusesWhatJucesParserCannotTakeSafely)
{
    struct Case
    {
        const char* text;
        bool readable;
    };

    // Position decides for processing instructions: one before the root element is accepted, one
    // inside or after it is refused.
    const Case cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Marrowick presetPath=\"/x/Y.mwk\"/>", true },
        { "<?xml version=\"1.0\"?>\r\n<!-- note --><?other?>\n<!DOCTYPE M><M>\xc3\xa4 &lt;?</M>", true },
        { "<M a=\"\xe2\x82\xac\"/>", true },
        { "", true },
        { "<M>\xf0", false },         // a lead byte at the end of the text
        { "<M a=\"\xc3\"/>", false }, // a lead byte followed by no continuation byte
        { "<M>\xff</M>", false },
        { "<M><?pi?>text</M>", false },
        { "<M/><?pi?>", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isReadableXmlText (c.text, (int) std::strlen (c.text)), c.readable);
    }
}

TEST (XmlText, EndsAtTheFirstZeroByteOrTheGivenLength)
{
    const char text[] = "<M/>\0<?pi?>\xff";
    // The length is 12 bytes, but reading ends at the zero after the first 4, so the instruction
    // and the 0xff byte behind it do not count.
    EXPECT_TRUE (isReadableXmlText (text, (int) sizeof (text) - 1));
    EXPECT_TRUE (isReadableXmlText ("<M/><?pi?>", 4));
    // Three bytes of tag leave room for two of the three bytes of the euro sign.
    EXPECT_FALSE (isReadableXmlText ("<M>\xe2\x82\xac", 5)); // a sequence cut by the length
}

TEST (XmlText, ParsesLikeJucesParser)
{
    const char text[] = "<?xml version=\"1.0\"?>\r\n<M a=\"1 &amp; 2\"><C>t&#x41;</C><D/></M>\0<junk";
    auto xml = marrowick::parseXmlText (text, (int) sizeof (text) - 1);
    ASSERT_NE (xml, nullptr);
    // The juce::String also ends at the zero byte, so neither side sees the junk.
    EXPECT_TRUE (xml->isEquivalentTo (juce::parseXML (juce::String (text)).get(), false));
    EXPECT_EQ (xml->getStringAttribute ("a"), "1 & 2");
    EXPECT_EQ (xml->getChildElementAllSubText ("C", {}), "tA");

    // The empty text counts as readable above, yet it holds no element and so gives null here.
    for (auto* bad : { "", "not xml", "<M>", "M a=\"x\"/>" })
        EXPECT_EQ (marrowick::parseXmlText (bad, (int) std::strlen (bad)), nullptr) << bad;
}

TEST (XmlText, ReadsNoExternalEntity)
{
    auto outside = juce::File::createTempFile (".dtd");
    outside.replaceWithText ("<!ENTITY secret \"from outside\">");
    const auto text = "<!DOCTYPE M SYSTEM \"" + outside.getFullPathName() + "\"><M>&secret;</M>";

    auto xml = marrowick::parseXmlText (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    // A null result passes as well: the parser may refuse the text, but must not bring in the
    // file's content.
    if (xml != nullptr)
        EXPECT_FALSE (xml->getAllSubText().contains ("from outside"));
    outside.deleteFile();
}
