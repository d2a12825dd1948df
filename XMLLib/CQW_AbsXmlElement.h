// One node of a document's element tree, as every XML loader of the game sees it.
//
// String results are wide text (16-bit, host order) while CQW_AbsXmlMng::s_bUnicode is
// true, and 8-bit Latin-1 text, handed through the same pointer types, while it is
// false. Results without a destination point into the document or into one shared
// buffer that the next such call overwrites; callers copy what they keep.
#pragma once
#include <cstdint>

#include <libxml/tree.h>

#include "XMLLib/CQW_XmlList.h"
#include "GenericLib/QWChar.h"

class CQW_AbsXmlDoc;

class CQW_AbsXmlElement {
public:
    CQW_AbsXmlElement() {}
    virtual ~CQW_AbsXmlElement() {}

    // Wraps a node of a document; clears the links and the child count. flag is unused.
    virtual void Initialize(xmlNodePtr node, CQW_AbsXmlDoc* doc, bool flag);
    virtual bool SetAttribute(const QWchar* name, const QWchar* value) = 0;
    // Sizes of GetTagName, GetAttribute, GetText and GetComment are byte capacities of
    // dst, terminator included.
    virtual const QWchar* GetTagName(QWchar* dst, int size) = 0;
    virtual const QWchar* GetAttribute(const QWchar* name, QWchar* dst, int size) = 0;
    virtual const QWchar* GetText(QWchar* dst, int size) = 0;
    // size counts characters here.
    virtual const QWchar* GetString(const QWchar* name, QWchar* dst, int size) = 0;
    virtual bool GetBool(bool def, bool* out) = 0;
    virtual int GetInt(int def, int* out) = 0;
    virtual float GetFloat(float def, float* out) = 0;
    virtual bool GetColor(unsigned& colour) = 0;
    virtual const QWchar* GetComment(QWchar* dst, int size) = 0;
    virtual bool IsText() = 0;
    virtual bool IsComment() = 0;
    virtual bool IsTag();
    // Writes this element's cache record (and its descendants') at out, at most capacity
    // bytes; with out null only measures. Returns the records written, 0 when they do not
    // fit; size receives the record's size.
    virtual int PrecomputeBinaryData(uint8_t* out, uint32_t capacity, uint32_t* size, bool wide32) = 0;

    // Makes child the last child of this element (and, in a document being written, its
    // node the last child of this node). An element that already has a parent, or this
    // element itself, is refused.
    bool AppendChild(CQW_AbsXmlElement* child);
    // The child at index (0 first), or null.
    CQW_AbsXmlElement* GetChild(int index) const;
    CQW_AbsXmlElement* GetFirstChild() const { return m_oChildren.GetRootXmlElement(); }

    int m_iChildCount = 0;
    xmlNodePtr m_pNode = nullptr;  // null for an element built from a binary cache
    CQW_AbsXmlElement* m_poParent = nullptr;
    CQW_XmlList m_oChildren;
    CQW_AbsXmlDoc* m_poDoc = nullptr;
    CQW_AbsXmlElement* m_poNextSibling = nullptr;
};
