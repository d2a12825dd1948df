// The element of the libxml2-based XML layer. It answers from its binary cache record
// when it has one (a document loaded from its ".bml"), otherwise from its libxml2 node;
// an element with neither answers empty strings and defaults.
#pragma once
#include <new>

#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlChunkUtil.h"
#include "XMLLib/CQW_XmlElemPrealloc.h"

// No class derives from it: the pool destroys its blocks without virtual calls.
class CQW_XmlElement final : public CQW_AbsXmlElement {
public:
    // Pool states.
    enum { POOL_FRESH = 0, POOL_BLOCK_FIRST = 2, POOL_BLOCK_OTHER = 3 };
    // The shared result buffer: 1300 wide characters (2600 bytes), terminator included.
    static const int kStringBufferUnits = 1300;
    static QWchar s_szStringBuffer[kStringBufferUnits];

    CQW_XmlElement() {}
    ~CQW_XmlElement() override {}

    void Initialize(xmlNodePtr node, CQW_AbsXmlDoc* doc, bool flag) override;
    bool SetAttribute(const QWchar* name, const QWchar* value) override;
    const QWchar* GetTagName(QWchar* dst, int size) override;
    const QWchar* GetAttribute(const QWchar* name, QWchar* dst, int size) override;
    const QWchar* GetText(QWchar* dst, int size) override;
    const QWchar* GetString(const QWchar* name, QWchar* dst, int size) override;
    bool GetBool(bool def, bool* out) override;
    int GetInt(int def, int* out) override;
    float GetFloat(float def, float* out) override;
    bool GetColor(unsigned& colour) override;
    const QWchar* GetComment(QWchar* dst, int size) override;
    bool IsText() override;
    bool IsComment() override;
    int PrecomputeBinaryData(uint8_t* out, uint32_t capacity, uint32_t* size, bool wide32) override;
    virtual bool AppendChild(CQW_AbsXmlElement* child);
    virtual unsigned GetUInt(unsigned def, unsigned* out);

    // Points the element at its record of a checked image, in file order (or away from
    // it, with null).
    void SetRecord(uint8_t* record) {
        m_pRecord = record;
        m_bRecordTurned = false;
    }
    const uint8_t* GetRecord() const { return m_pRecord; }
    // Whether the strings of the record were turned to host order (by the first accessor
    // that read one of them).
    bool IsRecordTurned() const { return m_pRecord && m_bRecordTurned; }
    // Builds the elements below this one from the child records of its record (set, and
    // checked as rec), checking each child record first, in document order. This element
    // is the first of a block of blockSize elements from its pool
    // (CQW_XmlElemPrealloc::AddBlockToHandOut) that are made and handed out in order;
    // the pool hears how far the block went. Stops at the first record that fails, at a
    // nesting deeper than CQW_XmlChunkUtil::kMaxDepth, or when the block is used up; the
    // elements made until then stay in the tree. made counts them. True when every
    // record below passed and the child records fill each record exactly.
    bool GenerateTreeFromBlock(const CQW_XmlChunkUtil::SRecord& rec, uint32_t blockSize, uint32_t& made);
    // The same with elements taken from the document's pool (newXmlElement), at most limit.
    bool RecGenerateXmlSubTree(const CQW_XmlChunkUtil::SRecord& rec, uint32_t limit, uint32_t& made);
    // Forgets the records of this element and every descendant.
    void RecResetBinaryData();

private:
    // The cache record pointer: the element's record in the document's cache buffer.
    uint8_t* m_pRecord = nullptr;

public:
    // Element pool bookkeeping (CQW_XmlElemPrealloc).
    CQW_XmlElement* m_poPoolNext = nullptr;
    int m_iPoolState = POOL_FRESH;

private:
    bool m_bRecordTurned = false;

    template <class Taker>
    bool BuildBelow(const CQW_XmlChunkUtil::SRecord& rec, Taker& take);
    // The record, its strings turned to host order first when they are not yet.
    const uint8_t* TurnedRecord() {
        if (!m_bRecordTurned) {
            CQW_XmlChunkUtil::TurnRecordStrings(m_pRecord);
            m_bRecordTurned = true;
        }
        return m_pRecord;
    }
    int WriteRecord(uint8_t* out, uint64_t capacity, uint64_t* size, bool wide32, uint32_t depth);
    const QWchar* ResultFromUtf8(const xmlChar* utf8, QWchar* dst, int size);
    const QWchar* ResultFromWide(const QWchar* text, QWchar* dst, int size, bool inPlaceAllowed);
    const QWchar* FirstChildText();
};

inline void CQW_XmlElemPrealloc::LinkInBlock(CQW_XmlElement* block, unsigned count, unsigned index) {
    block[index].m_poPoolNext = index + 1 < count ? &block[index + 1] : nullptr;
    block[index].m_iPoolState = index == 0 ? CQW_XmlElement::POOL_BLOCK_FIRST : CQW_XmlElement::POOL_BLOCK_OTHER;
}

inline CQW_XmlElement* CQW_XmlElemPrealloc::MakeInBlock(CQW_XmlElement* block, unsigned count, unsigned index) {
    CQW_XmlElement* e = new (static_cast<void*>(block + index)) CQW_XmlElement;
    LinkInBlock(block, count, index);
    return e;
}
