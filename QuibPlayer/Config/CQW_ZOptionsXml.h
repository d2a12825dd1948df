// Small readers of the player options' XML elements: tag names compared without regard
// to case, attributes as narrow text (cut to the field) or numbers.
#pragma once
#include "Platform/Types.h"

class CQW_AbsXmlElement;

namespace QW_ZOptionsXml {

// Whether the element's tag is name (case ignored).
bool IsTag(CQW_AbsXmlElement* element, const char* name);
// The attribute as narrow text in out (size bytes with the terminator, cut to fit);
// false, with out empty, when it is absent or empty.
bool Text(CQW_AbsXmlElement* element, const char* name, char* out, u32 size);
// A copy made with the engine allocator, or null when absent or empty.
char* NewText(CQW_AbsXmlElement* element, const char* name);
// Decimal numbers; 0 when absent.
s32 Int(CQW_AbsXmlElement* element, const char* name);
float Real(CQW_AbsXmlElement* element, const char* name);
void FreeText(char* text);

}  // namespace QW_ZOptionsXml
