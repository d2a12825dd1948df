/*
 * Chains children through their own next-sibling pointers, so an element fits one list at a time;
 * Clear leaves those pointers unchanged.
 */
#include "XMLLib/CQW_XmlList.h"

#include "XMLLib/CQW_AbsXmlElement.h"

void CQW_XmlList::AddElement(CQW_AbsXmlElement* element) {
    if (!element) return;
    ++m_iCount;
    element->m_poNextSibling = nullptr;
    if (m_poLast)
        m_poLast->m_poNextSibling = element;
    else
        m_poFirst = element;
    m_poLast = element;
}

void CQW_XmlList::Clear() {
    m_iCount = 0;
    m_poFirst = m_poLast = nullptr;
}
