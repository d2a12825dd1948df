// The members of a ".pak" container held in the RAM drive. The container's directory is
// read from its first chunk; the members' bytes then stream in chunk by chunk and are
// copied once, each into a buffer of its own in the external-memory heap. A member
// becomes a RAM-drive file only once all its bytes are there, so a member is never
// served half filled. See docs/formats/pak.md.
#pragma once

class CQW_RamDriveFile;

class CQW_RamDriveDataPak {
public:
    static constexpr unsigned int kChunkSize = 32768;
    static constexpr unsigned int kHeaderSize = 8;
    static constexpr unsigned int kEntryFixedSize = 20;

    struct SMember {
        char* name;               // copy of the directory's name until the member is handed over
        unsigned char* data;      // the member's buffer until it is handed over
        unsigned int size;
        CQW_RamDriveFile* record; // the RAM-drive file made of the member, or null
    };

    CQW_RamDriveDataPak();
    // Frees the names and buffers of members not handed over; records are left alone
    // (the RAM drive drops its references on them first).
    ~CQW_RamDriveDataPak();
    CQW_RamDriveDataPak(const CQW_RamDriveDataPak&) = delete;
    CQW_RamDriveDataPak& operator=(const CQW_RamDriveDataPak&) = delete;

    // Reads the directory from the first chunk (length bytes) of a container of
    // containerSize bytes and makes the members with their empty buffers. The directory
    // is refused (false, no members) when the header or an entry does not lie within the
    // chunk, an entry is shorter than its fixed fields and a name, a name is empty or not
    // terminated inside its entry, two names designate the same file, or the members'
    // bytes would not fit between the directory's end and the container's end, or a
    // member designates the container itself (containerName, when given). Also false
    // when a buffer cannot be had. On success *directoryEnd is where the members' bytes
    // start in the chunk.
    bool ReadDirectory(const unsigned char* chunk, unsigned int length, unsigned int containerSize,
                       unsigned int* directoryEnd, const char* containerName = nullptr);

    // Copies the next bytes of the container into the members, in directory order, from
    // where the last copy stopped; bytes after the last member are ignored.
    void FillChildData(const unsigned char* data, unsigned int length);

    // The next member whose bytes are all there and that is not handed over yet, or null.
    SMember* NextCompleteMember();
    // The member's bytes now belong to record: its name and buffer are no longer the
    // container's.
    void HandOver(SMember* member, CQW_RamDriveFile* record);
    // Forgets record wherever a member refers to it (the record is being deleted).
    void ForgetRecord(const CQW_RamDriveFile* record);

    unsigned int GetMemberCount() const { return m_uiMemberCount; }
    SMember* GetMember(unsigned int index) { return index < m_uiMemberCount ? &m_pMembers[index] : nullptr; }
    // True when every member's bytes are there.
    bool IsComplete() const;

private:
    void FreeMembers();

    SMember* m_pMembers;
    unsigned int m_uiMemberCount;
    unsigned int m_uiCurrentMember;  // members before it are full
    unsigned int m_uiCurrentFill;    // bytes already in the current member
    unsigned int m_uiHandedOver;     // members before it have been offered to NextCompleteMember
};
