/*
 * Moves camera settings between an XML element tree and plain C++ values. The typed readers go
 * through ReadText, which finds the child by tag and takes its text through Narrow; a missing
 * child gives false and leaves the caller's value alone, so callers can preset defaults. Writing
 * runs the other way: a Format function makes the text and AddKey hangs it below a parent.
 */
#include "CameraLib/CameraXml.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_AbsXmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace CameraXml {

namespace {

// 8-bit text from what the XML layer hands out in its character mode.
std::string Narrow(const QWchar* text) {
    if (!text) return std::string();
    char buffer[kMaxText + 1];
    // The XML layer's global switch decides whether the pointer really leads to wide or 8-bit
    // characters, so the cast below holds only while the switch is off.
    if (CQW_AbsXmlMng::s_bUnicode)
        CQW_XmlTextConv::WideToLatin1(buffer, sizeof buffer, text);
    else
        CQW_XmlTextConv::CopyNarrow(buffer, sizeof buffer, reinterpret_cast<const char*>(text));
    return std::string(buffer);
}

}  // namespace

std::string TagOf(CQW_AbsXmlElement* element) {
    if (!element || !element->IsTag()) return std::string();
    return Narrow(element->GetTagName(nullptr, 0));
}

CQW_AbsXmlElement* FindChild(CQW_AbsXmlElement* parent, const char* tag) {
    if (!parent || !tag) return nullptr;
    for (CQW_AbsXmlElement* e = parent->GetFirstChild(); e; e = e->m_poNextSibling) {
        // The comparison minds letter case, unlike the one for boolean texts in ReadBool.
        if (e->IsTag() && TagOf(e) == tag) return e;
    }
    return nullptr;
}

std::string TextOf(CQW_AbsXmlElement* element) {
    if (!element) return std::string();
    for (CQW_AbsXmlElement* e = element->GetFirstChild(); e; e = e->m_poNextSibling) {
        // The first text node wins; child elements before it are passed over.
        if (e->IsText()) return Narrow(e->GetText(nullptr, 0));
    }
    return std::string();
}

std::string AttributeOf(CQW_AbsXmlElement* element, const char* name) {
    if (!element) return std::string();
    return Narrow(element->GetAttribute(CQW_XmlModeText(name).Get(), nullptr, 0));
}

bool ReadText(CQW_AbsXmlElement* parent, const char* key, std::string& out) {
    CQW_AbsXmlElement* e = FindChild(parent, key);
    if (!e) return false;
    out = TextOf(e);
    return true;
}

bool ReadFloat(CQW_AbsXmlElement* parent, const char* key, float& out) {
    std::string text;
    if (!ReadText(parent, key, text)) return false;
    // The result tells that the key exists, not that its text is a number: "abc" leaves out as it
    // was and still gives true.
    std::sscanf(text.c_str(), "%f", &out);
    return true;
}

bool ReadInt(CQW_AbsXmlElement* parent, const char* key, int& out) {
    std::string text;
    if (!ReadText(parent, key, text)) return false;
    std::sscanf(text.c_str(), "%d", &out);
    return true;
}

bool ReadVector(CQW_AbsXmlElement* parent, const char* key, NOX::GVector3& out) {
    std::string text;
    if (!ReadText(parent, key, text)) return false;
    // Parts are stored as they parse: "1, 2" sets x and y and keeps z. A comma must directly
    // follow its number, so "1 , 2, 3" sets x alone.
    std::sscanf(text.c_str(), "%f, %f, %f", &out.x, &out.y, &out.z);
    return true;
}

bool ReadBool(CQW_AbsXmlElement* parent, const char* key, bool& out) {
    std::string text;
    if (!ReadText(parent, key, text)) return false;
    out = strcasecmp(text.c_str(), "true") == 0;
    return true;
}

CQW_AbsXmlElement* AddElement(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent, const char* tag) {
    if (!doc || !parent) return nullptr;
    CQW_AbsXmlElement* e = doc->CreateElement(CQW_XmlModeText(tag).Get());
    if (!e) return nullptr;
    return parent->AppendChild(e) ? e : nullptr;
}

CQW_AbsXmlElement* AddKey(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent, const char* tag, const char* text) {
    CQW_AbsXmlElement* e = AddElement(doc, parent, tag);
    if (!e) return nullptr;
    // Empty text adds no text node; TextOf reads such an element back as an empty string.
    if (text && *text) {
        CQW_AbsXmlElement* t = doc->CreateText(CQW_XmlModeText(text).Get(), false);
        if (t) e->AppendChild(t);
    }
    return e;
}

std::string FormatFloat(float value) {
    char buffer[64];
    // Six decimals are kept, so 0.1234567 is written as 0.123457.
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string FormatVector(const NOX::GVector3& v) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%f, %f, %f", v.x, v.y, v.z);
    return buffer;
}

}  // namespace CameraXml
