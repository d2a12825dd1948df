// The camera files' small XML vocabulary: key elements found by exact tag, whose text is
// a number, a vector "x, y, z", a boolean or a name; and the same keys written back.
// Texts are handled as 8-bit characters, at most 255 of them.
#pragma once
#include <string>

#include "Core/GVector3.h"

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;

namespace CameraXml {

constexpr size_t kMaxText = 255;

std::string TagOf(CQW_AbsXmlElement* element);
// The first child element whose tag is exactly tag, or null.
CQW_AbsXmlElement* FindChild(CQW_AbsXmlElement* parent, const char* tag);
// The text of an element (empty without one), cut to kMaxText characters.
std::string TextOf(CQW_AbsXmlElement* element);
// An element's attribute as 8-bit text (empty without it).
std::string AttributeOf(CQW_AbsXmlElement* element, const char* name);

// Each reads the first child of that tag into out and answers whether there was one; a
// text that does not parse leaves out (or the parts of it that did not parse) alone.
bool ReadFloat(CQW_AbsXmlElement* parent, const char* key, float& out);
bool ReadInt(CQW_AbsXmlElement* parent, const char* key, int& out);
bool ReadVector(CQW_AbsXmlElement* parent, const char* key, NOX::GVector3& out);
// True when the text is "true" in any letter case, false for any other text.
bool ReadBool(CQW_AbsXmlElement* parent, const char* key, bool& out);
bool ReadText(CQW_AbsXmlElement* parent, const char* key, std::string& out);

// A new element of that tag appended to parent (null when it cannot be made).
CQW_AbsXmlElement* AddElement(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent, const char* tag);
// The same holding text.
CQW_AbsXmlElement* AddKey(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent, const char* tag, const char* text);
std::string FormatFloat(float value);
std::string FormatVector(const NOX::GVector3& v);

}  // namespace CameraXml
