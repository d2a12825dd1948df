// A fixed 8-bit text in the XML layer's current character mode (wide when the layer reads
// wide text), for as long as the object lives: element and attribute names given to the
// XML calls are written once, as ASCII, whatever the mode.
#pragma once
#include "XMLLib/CQW_AbsXmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

class CQW_XmlModeText {
public:
    explicit CQW_XmlModeText(const char* text) : m_narrow(text), m_wide(CQW_XmlTextConv::Latin1ToWide(text)) {}
    const QWchar* Get() const {
        return CQW_AbsXmlMng::s_bUnicode ? m_wide.c_str() : reinterpret_cast<const QWchar*>(m_narrow);
    }

private:
    const char* m_narrow;
    CQW_XmlTextConv::WideString m_wide;
};
