// The children of one element: count, first and last; the chain runs through the
// children's next-sibling pointers.
#pragma once
#include "XMLLib/CQW_AbsXmlList.h"

class CQW_XmlList : public CQW_AbsXmlList {
public:
    CQW_XmlList() {}
    ~CQW_XmlList() override {}

    // Adds at the end: the old last child's next sibling (or the first pointer) gets it.
    void AddElement(CQW_AbsXmlElement* element) override;
    int GetElementNr() const override { return m_iCount; }
    CQW_AbsXmlElement* GetRootXmlElement() const override { return m_poFirst; }
    CQW_AbsXmlElement* GetLast() const { return m_poLast; }
    void Clear();

private:
    // The cache loader links the children it builds itself (CQW_XmlElement::RecBuild).
    friend class CQW_XmlElement;

    int m_iCount = 0;
    CQW_AbsXmlElement* m_poFirst = nullptr;
    CQW_AbsXmlElement* m_poLast = nullptr;
};
