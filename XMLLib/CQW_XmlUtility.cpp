/*
 * Stores a camera's number as decimal text in an XML attribute and parses it back, with both
 * functions naming the same attribute so that what one writes the other can read.
 */
#include "XMLLib/CQW_XmlUtility.h"

#include <cstdio>
#include <cstdlib>

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_AbsXmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"
#include "XMLLib/CQW_XmlTextConv.h"

CQW_AbsXmlElement* CQW_XmlUtility::AddCameraName(int index, CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent) {
    if (!doc || !parent) return nullptr;
    char number[16];
    std::snprintf(number, sizeof(number), "%d", index);
    CQW_AbsXmlElement* camera = doc->CreateElement(CQW_XmlModeText("CAMERA").Get());
    if (!camera) return nullptr;
    camera->SetAttribute(CQW_XmlModeText("index").Get(), CQW_XmlModeText(number).Get());
    return parent->AppendChild(camera) ? camera : nullptr;
}

// The index argument is a position among the parent's children, not the value of the attribute.
CQW_AbsXmlElement* CQW_XmlUtility::GetCameraName(int index, int& number, CQW_AbsXmlElement* parent) {
    if (!parent) return nullptr;
    CQW_AbsXmlElement* child = parent->GetChild(index);
    if (!child) return nullptr;
    const QWchar* value = child->GetAttribute(CQW_XmlModeText("index").Get(), nullptr, 0);
    char narrow[256];
    // The flag tells which kind of text the pointer refers to, 16-bit or 8-bit; either way narrow
    // receives a bounded 8-bit copy for strtol.
    if (CQW_AbsXmlMng::s_bUnicode)
        CQW_XmlTextConv::WideToLatin1(narrow, sizeof(narrow), value);
    else
        CQW_XmlTextConv::CopyNarrow(narrow, sizeof(narrow), reinterpret_cast<const char*>(value));
    char* end = nullptr;
    const long v = std::strtol(narrow, &end, 10);
    // strtol leaves end at narrow when it finds no digits, so "abc" keeps the caller's number
    // while "12abc" gives 12.
    if (end != narrow) number = int(v);
    return child;
}
