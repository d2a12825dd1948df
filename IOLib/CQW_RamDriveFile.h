// One file of the RAM drive: its name, its bytes in the external-memory heap, its
// category and reference count, and its place in one of the drive's two lists (the
// loaded files, or the file being loaded). A ".pak" container is a record without bytes
// of its own that holds its members' records.
#pragma once

class CQW_RamDriveBlock;
class CQW_RamDriveDataPak;

class CQW_RamDriveFile {
public:
    // A record named after a copy of name, with one reference, no data and no list.
    CQW_RamDriveFile(const char* name, int category);
    // Unlinks the record, frees its name, lets go of its data (back to the external-memory
    // heap unless a game file still reads it) and frees its container data.
    ~CQW_RamDriveFile();
    CQW_RamDriveFile(const CQW_RamDriveFile&) = delete;
    CQW_RamDriveFile& operator=(const CQW_RamDriveFile&) = delete;

    // Empty container data for a ".pak" container (replacing any earlier one).
    CQW_RamDriveDataPak* CreateRamDriveDataPak();

    // Takes data (a block of the external-memory heap, or null) and its size; the record
    // lets go of the block it held before, if another: it goes back to the heap once no
    // game file reads it any more.
    void SetData(void* data, int size);

    // Appends the record to the list whose head is *head, leaving any list it was in.
    void LinkAtEnd(CQW_RamDriveFile** head);
    void Unlink();

    const char* GetName() const { return m_pszName ? m_pszName : ""; }
    void* GetData() const;
    // The shared block of the data (null without data): a reader that keeps the bytes
    // past the record's changes adds itself as a holder.
    CQW_RamDriveBlock* GetBlock() const { return m_pBlock; }
    int GetSize() const { return m_iSize; }
    void SetSize(int size) { m_iSize = size; }
    int GetCategory() const { return m_eCategory; }
    int GetReferences() const { return m_iReferences; }
    void SetReferences(int references) { m_iReferences = references; }
    void AddReference() { ++m_iReferences; }
    bool IsLoading() const { return m_bLoading; }
    void SetLoading(bool loading) { m_bLoading = loading; }
    CQW_RamDriveFile* GetNext() const { return m_pNext; }
    CQW_RamDriveFile** GetOwner() const { return m_ppOwner; }
    CQW_RamDriveDataPak* GetDataPak() const { return m_pDataPak; }
    CQW_RamDriveFile* GetParent() const { return m_pParent; }
    void SetParent(CQW_RamDriveFile* parent) { m_pParent = parent; }

private:
    char* m_pszName;
    CQW_RamDriveBlock* m_pBlock;
    int m_iSize;
    int m_eCategory;
    int m_iReferences;
    bool m_bLoading;
    CQW_RamDriveFile* m_pNext;
    CQW_RamDriveFile* m_pPrev;
    CQW_RamDriveFile** m_ppOwner;
    CQW_RamDriveDataPak* m_pDataPak;
    CQW_RamDriveFile* m_pParent;
};
