// The element of the libxml2-based XML layer. It answers from its binary cache record
// when it has one (a document loaded from its ".bml"), otherwise from its libxml2 node;
// an element with neither answers empty strings and defaults.
#pragma once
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

    // Points the element at its record of a checked image, or away from it (null).
    void SetRecord(const uint8_t* record) { m_pRecord = record; }
    const uint8_t* GetRecord() const { return m_pRecord; }
    // Builds the elements below this one from the child records of its checked record
    // (its layout in rec), in an image coming in (see CQW_XmlChunkUtil::SIncoming),
    // checking each child record first. Returns false when a child record fails its
    // checks or no element can be had; the children before it stay. made counts the
    // elements created.
    bool RecGenerateXmlSubTree(uint8_t* record, const CQW_XmlChunkUtil::SRecord& rec, uint32_t depth,
                               uint32_t& made, CQW_XmlChunkUtil::SIncoming& incoming);
    // The same for the root of a document, the first element of the block of blockSize
    // elements its pool gave to hand out (CQW_XmlElemPrealloc::AddBlockToHandOut): the
    // rest of the block is handed out in order, each element chained as it is taken.
    bool GenerateTreeFromBlock(uint8_t* record, const CQW_XmlChunkUtil::SRecord& rec, uint32_t blockSize,
                               uint32_t& made, CQW_XmlChunkUtil::SIncoming& incoming);
    // Forgets the records of this element and every descendant.
    void RecResetBinaryData();

    // Element pool bookkeeping (CQW_XmlElemPrealloc).
    CQW_XmlElement* m_poPoolNext = nullptr;
    int m_iPoolState = POOL_FRESH;

private:
    // A tree being built from a checked image. Elements come from the rest [next, end) of
    // a block being handed out (block, blockSize), and then from the pool; the pool
    // learns what was taken from the block when the build ends (EndBuild).
    struct SBuild {
        CQW_XmlElemPrealloc* pool;
        CQW_XmlChunkUtil::SIncoming* incoming;
        uint32_t made;
        CQW_XmlElement* next;
        CQW_XmlElement* end;
        CQW_XmlElement* block;
        uint32_t blockSize;
    };
    static CQW_XmlElement* TakeForBuild(SBuild& build);
    static void EndBuild(SBuild& build);
    bool RecBuild(uint8_t* record, uint32_t size, uint32_t count, uint32_t pos, uint32_t depth, SBuild& build);
    int WriteRecord(uint8_t* out, uint64_t capacity, uint64_t* size, bool wide32, uint32_t depth);
    const QWchar* ResultFromUtf8(const xmlChar* utf8, QWchar* dst, int size);
    const QWchar* ResultFromWide(const QWchar* text, QWchar* dst, int size, bool inPlaceAllowed);
    const QWchar* FirstChildText();

    const uint8_t* m_pRecord = nullptr;
};

inline void CQW_XmlElemPrealloc::SetTakenInBlock(CQW_XmlElement* block, unsigned count, unsigned index) {
    block[index].m_poPoolNext = index + 1 < count ? &block[index + 1] : nullptr;
    block[index].m_iPoolState = index == 0 ? CQW_XmlElement::POOL_BLOCK_FIRST : CQW_XmlElement::POOL_BLOCK_OTHER;
}
