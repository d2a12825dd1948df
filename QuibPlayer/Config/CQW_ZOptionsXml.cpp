/*
 * Turns XML tag names and attributes, which are wide strings, into the narrow text and numbers
 * that the option readers use. Text, Int and Real all fetch their value through Attribute, which
 * treats an empty attribute like an absent one. NewText builds on Text and returns a copy that the
 * caller owns and gives back with FreeText.
 */
#include "QuibPlayer/Config/CQW_ZOptionsXml.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/QWString.h"
#include "XMLLib/CQW_AbsXmlElement.h"

namespace QW_ZOptionsXml {

namespace {

constexpr unsigned long kNameUnits = 64;
// The longest value read from the options: 255 characters.
constexpr u32 kValueBytes = 256;

const QWchar* Attribute(CQW_AbsXmlElement* element, const char* name) {
    if (!element || !name) return nullptr;
    QWchar wide[kNameUnits];
    // Converts at most 63 characters and sets the last unit by hand, so a longer name is cut but
    // still terminated.
    QWmbstowcs(wide, name, kNameUnits - 1);
    wide[kNameUnits - 1] = 0;
    const QWchar* value = element->GetAttribute(wide, nullptr, 0);
    return value && value[0] ? value : nullptr;
}

}  // namespace

bool IsTag(CQW_AbsXmlElement* element, const char* name) {
    if (!element || !element->IsTag()) return false;
    const QWchar* tag = element->GetTagName(nullptr, 0);
    if (!tag) return false;
    QWchar wide[kNameUnits];
    QWmbstowcs(wide, name, kNameUnits - 1);
    wide[kNameUnits - 1] = 0;
    return QWwcsicmp(tag, wide) == 0;
}

bool Text(CQW_AbsXmlElement* element, const char* name, char* out, u32 size) {
    if (!out || size == 0) return false;
    // Emptied before the lookup, so that callers may read out as a string even after a false
    // return.
    out[0] = 0;
    const QWchar* value = Attribute(element, name);
    if (!value) return false;
    // Values longer than the field are cut, never written past it.
    QWwcstombs(out, value, size - 1);
    out[size - 1] = 0;
    return out[0] != 0;
}

char* NewText(CQW_AbsXmlElement* element, const char* name) {
    char buffer[kValueBytes];
    // The value passes through a fixed buffer, so the copy holds at most 255 characters. The
    // allocation then fits the text: "Pad" takes 4 bytes.
    if (!Text(element, name, buffer, sizeof buffer)) return nullptr;
    const size_t n = std::strlen(buffer) + 1;
    char* copy = NOX::NoxNewA<char>(n, __FILE__, __LINE__, __func__, 4);
    if (copy) std::memcpy(copy, buffer, n);
    return copy;
}

void FreeText(char* text) {
    if (text) NOX::NoxDeleteA(text, NOX::gmem, __FILE__, __LINE__, __func__);
}

s32 Int(CQW_AbsXmlElement* element, const char* name) {
    const QWchar* value = Attribute(element, name);
    // An attribute that is absent and one that says 0 give the same result; a caller that must
    // tell them apart asks Text first.
    return value ? QWatoi(value) : 0;
}

float Real(CQW_AbsXmlElement* element, const char* name) {
    const QWchar* value = Attribute(element, name);
    return value ? static_cast<float>(QWatof(value)) : 0.0f;
}

}  // namespace QW_ZOptionsXml
