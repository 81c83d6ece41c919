#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace marrowick
{
// Parses text as juce::XmlDocument does (the outer element with all its children), or gives nullptr when it does
// not parse. The text ends at its first zero byte or after numBytes. Three faults of JUCE 7.0.5's parser are kept
// away from it:
// - text that is not valid UTF-8 is refused: the parser (like every juce::String that holds such text) steps
//   over the terminating zero after a lead byte that lacks its continuation bytes;
// - a processing instruction ("<?") after the root element has begun is refused: followed by text inside an
//   element it makes the parser loop for ever;
// - the parser steps past the end of text that stops inside a character reference ("&#x0"), so it is given the
//   text followed by zero bytes.
// External entities are not read.
std::unique_ptr<juce::XmlElement> parseXmlText (const char* text, int numBytes);

// The first two tests alone.
bool isReadableXmlText (const char* text, int numBytes);
} // namespace marrowick
