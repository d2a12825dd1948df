#include "XMLLib/CQW_AbsXmlElement.h"

#include "XMLLib/CQW_AbsXmlDoc.h"

namespace {

// Links a detached node as the last child of parent. Unlike xmlAddChild this never
// merges a text node into its neighbour (which would free a node an element wraps).
void LinkLastChild(xmlNodePtr parent, xmlNodePtr child) {
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

}  // namespace

void CQW_AbsXmlElement::Initialize(xmlNodePtr node, CQW_AbsXmlDoc* doc, bool /*flag*/) {
    m_pNode = node;
    m_poDoc = doc;
    m_iChildCount = 0;
    m_poParent = nullptr;
    m_poNextSibling = nullptr;
    m_oChildren.Clear();
}

bool CQW_AbsXmlElement::IsTag() { return !IsText() && !IsComment(); }

bool CQW_AbsXmlElement::AppendChild(CQW_AbsXmlElement* child) {
    if (!child || child->m_poParent || child->m_poDoc != m_poDoc) return false;
    if (m_poDoc && child == m_poDoc->m_poRoot) return false;
    // Only an element with children can be an ancestor of this one.
    if (child->m_iChildCount > 0)
        for (const CQW_AbsXmlElement* e = this; e; e = e->m_poParent)
            if (e == child) return false;

    const bool writing = m_poDoc && m_poDoc->GetOpenMode() == CQW_AbsXmlDoc::OM_WRITE;
    const bool linkNode = writing && m_pNode && child->m_pNode && !child->m_pNode->parent;
    // Only elements take children in the tree that gets saved.
    if (linkNode && m_pNode->type != XML_ELEMENT_NODE) return false;

    child->m_poParent = this;
    m_oChildren.AddElement(child);
    ++m_iChildCount;
    if (linkNode) LinkLastChild(m_pNode, child->m_pNode);
    return true;
}

CQW_AbsXmlElement* CQW_AbsXmlElement::GetChild(int index) const {
    if (index < 0 || index >= m_iChildCount) return nullptr;
    CQW_AbsXmlElement* e = m_oChildren.GetRootXmlElement();
    for (int i = 0; e && i < index; ++i) e = e->m_poNextSibling;
    return e;
}
