/*
 * Opens an XML document for the life of an object and gives static helpers that walk its elements
 * and convert their texts. The text mode is one static flag shared by the whole XML layer: the
 * constructor turns it to 8-bit, the wide helpers switch it for a single call, and the destructor
 * leaves it wide. The narrow helpers therefore need an open file object, and two objects must not
 * overlap, as the first one closed would change the mode under the other.
 */
#include "Main/Career/CQW_RPG_XmlFile.h"

#include <climits>
#include <cstdlib>

#include "Core/CLog.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// 8-bit text of what the layer hands out in 8-bit mode.
std::string Narrow(const QWchar* text) {
    // The cast holds only in 8-bit mode, where the pointer really leads to chars.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

CQW_RPG_XmlFile::CQW_RPG_XmlFile(const char* fileName) {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    // Set before the document is opened, so that loading already runs in 8-bit mode.
    CQW_AbsXmlMng::s_bUnicode = false;
    m_poDoc = fileName ? xml.OpenRead(fileName) : nullptr;
    // When loading fails the root stays null but m_poDoc is kept, so the destructor still closes
    // it.
    if (m_poDoc && xml.DoSerialize(m_poDoc, false)) m_poRoot = m_poDoc->m_poRoot;
}

CQW_RPG_XmlFile::~CQW_RPG_XmlFile() {
    if (m_poDoc) CQW_XmlMng::s_oMe.Close(m_poDoc);
    // The rest of the game reads wide text.
    CQW_AbsXmlMng::s_bUnicode = true;
}

CQW_AbsXmlElement* CQW_RPG_XmlFile::FirstChild(CQW_AbsXmlElement* parent) {
    CQW_AbsXmlElement* e = parent ? parent->GetFirstChild() : nullptr;
    while (e && !e->IsTag()) e = e->m_poNextSibling;
    return e;
}

CQW_AbsXmlElement* CQW_RPG_XmlFile::Next(CQW_AbsXmlElement* element) {
    CQW_AbsXmlElement* e = element ? element->m_poNextSibling : nullptr;
    while (e && !e->IsTag()) e = e->m_poNextSibling;
    return e;
}

// Index 2 takes the first child and steps twice; running out of children ends the walk with null.
CQW_AbsXmlElement* CQW_RPG_XmlFile::Child(CQW_AbsXmlElement* parent, int index) {
    CQW_AbsXmlElement* e = FirstChild(parent);
    for (int i = 0; e && i < index; ++i) e = Next(e);
    // A negative index skips the loop and would otherwise return the first child.
    return index >= 0 ? e : nullptr;
}

std::string CQW_RPG_XmlFile::Tag(CQW_AbsXmlElement* element) {
    return element ? Narrow(element->GetTagName(nullptr, 0)) : std::string();
}

std::string CQW_RPG_XmlFile::Text(CQW_AbsXmlElement* element) {
    CQW_AbsXmlElement* first = element ? element->GetFirstChild() : nullptr;
    // Only the first child is looked at, so text that follows a comment or a tag reads as empty.
    return first && first->IsText() ? Narrow(first->GetText(nullptr, 0)) : std::string();
}

int CQW_RPG_XmlFile::Int(CQW_AbsXmlElement* element) { return element ? element->GetInt(0, nullptr) : 0; }

float CQW_RPG_XmlFile::Float(CQW_AbsXmlElement* element) { return element ? element->GetFloat(0.0f, nullptr) : 0.0f; }

std::string CQW_RPG_XmlFile::Attribute(CQW_AbsXmlElement* element, const char* name) {
    if (!element) return std::string();
    return Narrow(element->GetAttribute(CQW_XmlModeText(name).Get(), nullptr, 0));
}

int CQW_RPG_XmlFile::AttributeInt(CQW_AbsXmlElement* element, const char* name) {
    const std::string text = Attribute(element, name);
    // Reads the leading digits and ignores the rest: "12ab" gives 12, an empty text 0.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Out of range: the nearest int, as the conversion of a C library with 32-bit longs.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float CQW_RPG_XmlFile::AttributeFloat(CQW_AbsXmlElement* element, const char* name) {
    return std::strtof(Attribute(element, name).c_str(), nullptr);
}

void CQW_RPG_XmlFile::WideAttribute(CQW_AbsXmlElement* element, const char* name, QWchar* out, size_t units) {
    if (!out || units == 0) return;
    // Emptied before any early return, so a missing element or attribute leaves an empty text and
    // not the old one.
    out[0] = 0;
    if (!element) return;
    // Must come before the name is wrapped and the attribute fetched, since both belong to the
    // mode in force.
    CQW_AbsXmlMng::s_bUnicode = true;
    const QWchar* text = element->GetAttribute(CQW_XmlModeText(name).Get(), nullptr, 0);
    if (text) CQW_XmlTextConv::CopyWide(out, units, text);
    // Goes back to 8-bit whatever the mode was before, which fits calls made while a file object
    // is open.
    CQW_AbsXmlMng::s_bUnicode = false;
}

void CQW_RPG_XmlFile::WideText(CQW_AbsXmlElement* element, QWchar* out, size_t units) {
    if (!out || units == 0) return;
    out[0] = 0;
    CQW_AbsXmlElement* first = element ? element->GetFirstChild() : nullptr;
    if (!first || !first->IsText()) return;
    // Switched on only after the checks above, so their early returns leave the mode untouched.
    CQW_AbsXmlMng::s_bUnicode = true;
    const QWchar* text = first->GetText(nullptr, 0);
    if (text) CQW_XmlTextConv::CopyWide(out, units, text);
    CQW_AbsXmlMng::s_bUnicode = false;
}

void CQW_RPG_XmlFile::CopyText(char* field, size_t size, const std::string& text) {
    CQW_XmlTextConv::CopyNarrow(field, size, text.c_str());
}

// Case matters, and with duplicate names the lowest index wins.
int CQW_RPG_XmlFile::IndexOf(const std::string& text, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (text == names[i]) return i;
    }
    return -1;
}

void CQW_RPG_XmlFile::TagNotValid(const std::string& text) {
    NOX::CLog::OnConsole("Tag not valid: %s\n", text.c_str());
}

void CQW_RPG_XmlFile::IdNotValid(const std::string& text) { NOX::CLog::OnConsole("Id not valid: %s\n", text.c_str()); }
