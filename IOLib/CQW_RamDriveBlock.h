// The bytes of one RAM-drive file, a block of the external-memory heap shared by the
// drive's record and every game file opened over them. A record that is given new bytes,
// removed or deleted lets go of its block; a game file lets go when it is closed. The
// block goes back to the heap when its last holder lets go, so a file opened earlier keeps
// reading its own bytes after its name was loaded again.
#pragma once
#include "IOLib/IRamDrive.h"

class CQW_RamDriveBlock final : public IRamDrive::IHold {
public:
    // Takes data (a block of the external-memory heap) with one holder. Null when data is
    // null or no memory is left for the record (the block then goes back to the heap).
    static CQW_RamDriveBlock* Create(void* data);

    void* GetData() const { return m_pData; }
    int GetHolders() const { return m_iHolders; }
    void AddHolder() { ++m_iHolders; }
    // Lets go of the block; the last holder gives the bytes back to the heap.
    void Release() override;

    // Only the last Release ends a block (the engine's delete needs the destructor).
    ~CQW_RamDriveBlock() override;
    CQW_RamDriveBlock(const CQW_RamDriveBlock&) = delete;
    CQW_RamDriveBlock& operator=(const CQW_RamDriveBlock&) = delete;

private:
    explicit CQW_RamDriveBlock(void* data);

    void* m_pData;
    int m_iHolders;
};
