// The race's XML sound scripts (the effect scripts and the nitro script): a document
// opened and parsed through the game's XML layer, and the tags and attribute values of
// its elements as 8-bit text with the game's number conversions. Every child element of
// a script's root is one setting; its tag is the key and an attribute holds the value.
#pragma once
#include <cstdint>
#include <string>

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;

namespace SoundScriptXml {

// The document of the script, parsed; null when it cannot be opened or parsed (nothing
// is left open then).
CQW_AbsXmlDoc* Open(const char* scriptName);
// Closes the document through the XML layer and forgets it; false when there was none.
bool Close(CQW_AbsXmlDoc*& document);

// An element's tag (empty for anything but a tag) and an attribute's value (empty when
// missing), as 8-bit text.
std::string Tag(CQW_AbsXmlElement* element);
std::string Attribute(CQW_AbsXmlElement* element, const char* name);
// The element's first text child (<Key>text</Key>), empty without one.
std::string Text(CQW_AbsXmlElement* element);

// The leading number of the text as the game's conversions read it; an integer beyond 32
// bits is held at the nearest end.
int32_t ToInt(const std::string& text);
float ToFloat(const std::string& text);

}  // namespace SoundScriptXml
