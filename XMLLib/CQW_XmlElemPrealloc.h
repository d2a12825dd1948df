// The element pool of one document. Elements come in blocks (one counted array each)
// chained through their pool links; none is freed before the whole pool goes with the
// document.
#pragma once

class CQW_XmlElement;

class CQW_XmlElemPrealloc {
public:
    static const int kGrowBlock = 20;

    CQW_XmlElemPrealloc() {}
    ~CQW_XmlElemPrealloc() { Destroy(); }
    CQW_XmlElemPrealloc(const CQW_XmlElemPrealloc&) = delete;
    CQW_XmlElemPrealloc& operator=(const CQW_XmlElemPrealloc&) = delete;

    // Allocates a block of count elements and chains it behind the last block; it
    // becomes the next free element when none is left. False when it cannot be had.
    bool AddBlock(unsigned count);
    // Hands out the next free element (null when none is left).
    CQW_XmlElement* Take();
    // For a caller that hands out a whole new block in order itself (the binary cache
    // loader): room for count elements, chained behind the last block as AddBlock's
    // block would be, but with no element made yet. The caller makes each element in
    // place as it takes it (MakeInBlock, or linked to the next element of the block and
    // marked as not its first), then EndBlock(block, count, taken) makes the rest and
    // lets the pool go on from there; it must be called before anything else uses the
    // pool. Null when the room cannot be had, or when free elements are left
    // (the new block would not come next).
    CQW_XmlElement* AddBlockToHandOut(unsigned count);
    static CQW_XmlElement* MakeInBlock(CQW_XmlElement* block, unsigned count, unsigned index);
    void EndBlock(CQW_XmlElement* block, unsigned count, unsigned taken);
    // Frees every block; a block inside locked archive memory is left in place and its
    // elements only forget their records.
    void Destroy();

    CQW_XmlElement* GetFirst() const { return m_poFirst; }
    CQW_XmlElement* GetNextFree() const { return m_poNextFree; }
    CQW_XmlElement* GetLast() const { return m_poLast; }

private:
    // The cache loader takes elements without a call per element.
    friend class CQW_XmlElement;

    // Chains a new block behind the last one.
    void ChainBlock(CQW_XmlElement* block);
    // Sets the pool link and state of the element at index of a block of count.
    static void LinkInBlock(CQW_XmlElement* block, unsigned count, unsigned index);

    CQW_XmlElement* m_poFirst = nullptr;
    CQW_XmlElement* m_poNextFree = nullptr;
    CQW_XmlElement* m_poLast = nullptr;  // last handed out
};
