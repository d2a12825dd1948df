/*
 * Wraps the XML layer for the sound scripts: opens and parses a document, then hands out tags,
 * attributes and texts as std::string. Missing elements and null texts become empty strings, which
 * the number conversions turn into 0. A document from Open must go back through Close.
 */
#include "GameLib/Sound/SoundScriptXml.h"

#include <climits>
#include <cstdlib>

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace SoundScriptXml {

namespace {

// 8-bit text of what the XML layer hands out in its character mode; longer texts are cut
// at the buffer, which is longer than any name a script may give.
std::string Narrow(const QWchar* text) {
    // Building a std::string from a null pointer is undefined, so a missing text ends here.
    if (!text) return std::string();
    char buffer[256];
    // The QWchar type is nominal: outside Unicode mode the pointer really leads to 8-bit
    // characters, hence the cast back.
    if (CQW_AbsXmlMng::s_bUnicode)
        CQW_XmlTextConv::WideToLatin1(buffer, sizeof buffer, text);
    else
        CQW_XmlTextConv::CopyNarrow(buffer, sizeof buffer, reinterpret_cast<const char*>(text));
    return std::string(buffer);
}

}  // namespace

CQW_AbsXmlDoc* Open(const char* scriptName) {
    if (!scriptName) return nullptr;
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* document = xml.OpenRead(scriptName);
    if (!document) return nullptr;
    if (!xml.DoSerialize(document, false)) {
        // The document is already open when parsing fails, and the caller, who gets null, could
        // not close it.
        xml.Close(document);
        return nullptr;
    }
    return document;
}

bool Close(CQW_AbsXmlDoc*& document) {
    if (!document) return false;
    CQW_XmlMng::s_oMe.Close(document);
    document = nullptr;
    return true;
}

std::string Tag(CQW_AbsXmlElement* element) {
    return element && element->IsTag() ? Narrow(element->GetTagName(nullptr, 0)) : std::string();
}

std::string Attribute(CQW_AbsXmlElement* element, const char* name) {
    return element ? Narrow(element->GetAttribute(CQW_XmlModeText(name).Get(), nullptr, 0)) : std::string();
}

std::string Text(CQW_AbsXmlElement* element) {
    for (CQW_AbsXmlElement* e = element ? element->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
        if (e->IsText()) return Narrow(e->GetText(nullptr, 0));
    }
    return std::string();
}

int32_t ToInt(const std::string& text) {
    // Parsing in 64 bits leaves room to see the overflow: "3000000000" becomes 2147483647. Text
    // after the digits is ignored, and text without a leading number gives 0.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

float ToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

}  // namespace SoundScriptXml
