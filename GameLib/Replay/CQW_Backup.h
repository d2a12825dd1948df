// The snapshot store of the replay recorder: up to kMaxItems items of one size (one state
// record per car) and one block of common data (the race status snapshot). Every buffer
// is 32-byte aligned and comes from the engine allocator.
//
// A ghost blob begins with the store's part, big-endian: the common size, the item count
// (always 2: the ghost race's two cars), the item size, the common data and one item.
//
// The replay file begins with the same part (docs/formats/race-records.md): the common
// size, the item count, the item size, the common data and every item.
#pragma once
#include <cstdint>
#include <cstdio>

#include "GenericLib/IObject.h"

class CEnFile;
class CQW_BEReader;
class CQW_BEWriter;

class CQW_Backup : public IObject {
public:
    static constexpr int kMaxItems = 8;
    static constexpr unsigned int kAlign = 32;
    // The item count a ghost blob records.
    static constexpr int32_t kGhostItems = 2;

    CQW_Backup();
    // Frees the items and the common data.
    ~CQW_Backup() override;

    // Appends an item of size bytes, a copy of data (zeros for null). Ignored for a size
    // below 1, a ninth item, or a size other than the first item's.
    void BackupAddItem(int size, const unsigned char* data);
    // The common data becomes size bytes, a copy of data (zeros for null); a block of
    // another size is replaced. Ignored for a size below 1.
    void BackupSetCommonData(int size, const unsigned char* data);

    int GetNbItems() const { return m_iNbItems; }
    int GetItemSize() const { return m_iItemSize; }
    int GetCommonSize() const { return m_iCommonSize; }
    // Item i, or null for an index without an item.
    unsigned char* GetItem(int i) const;
    unsigned char* GetCommonData() const { return m_pCommonData; }

    // Writes the store's part of the replay file to f: 1, or 0 when a write fell short.
    virtual int Save(std::FILE* f) const;
    // Reads the store's part of a replay file. Creating, the store is emptied and then
    // built from the file; checking, the file's sizes and item count must be this
    // store's. 1, or 0 for a count or size that does not fit (what was read before stays)
    // or a file that ends early.
    virtual int Load(CEnFile* f, bool bCreate);

    // The most bytes a ghost blob of this recorder can take.
    virtual unsigned int GetGhostSize() const;
    // Writes a ghost blob of item slot into dst (GetGhostSize() bytes at least); 1, or 0
    // with nothing written.
    virtual int GetGhostData(void* dst, int slot) const;
    // Reads a ghost blob of at most size bytes into item slot and the common data; 1, or
    // 0 for a blob that does not match this recorder's sizes or ends early.
    virtual int SetGhostData(const void* src, int slot, unsigned int size);
    // The same with a source of GetGhostSize() bytes.
    int SetGhostData(const void* src, int slot) { return SetGhostData(src, slot, GetGhostSize()); }

protected:
    // The store's part of the replay file.
    bool SaveBackupPart(std::FILE* f) const;
    bool LoadBackupPart(CEnFile* f, bool bCreate);
    // The store's part of a ghost blob.
    bool WriteGhostPart(CQW_BEWriter& out, int slot) const;
    bool ReadGhostPart(CQW_BEReader& in, int slot);
    // Frees every buffer; no items, no common data.
    void BackupReset();

    int32_t m_iNbItems;
    int32_t m_iItemSize;
    int32_t m_iCommonSize;
    unsigned char* m_apItems[kMaxItems];
    unsigned char* m_pCommonData;
};
