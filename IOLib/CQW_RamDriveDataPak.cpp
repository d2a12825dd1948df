/*
 * Splits a container that arrives in chunks into separately owned member buffers. ReadDirectory
 * has to come first: it checks the directory, allocates a buffer per member and reports where the
 * members' bytes start, and FillChildData then takes those bytes in order. Two cursors run over
 * the member array: m_uiCurrentMember moves on as buffers fill, and m_uiHandedOver follows it as
 * NextCompleteMember offers the full ones. HandOver passes a buffer to a record, and FreeMembers
 * frees those that were not passed on.
 */
#include "IOLib/CQW_RamDriveDataPak.h"

#include <climits>
#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

CQW_RamDriveDataPak::CQW_RamDriveDataPak()
    : m_pMembers(nullptr), m_uiMemberCount(0), m_uiCurrentMember(0), m_uiCurrentFill(0), m_uiHandedOver(0) {}

CQW_RamDriveDataPak::~CQW_RamDriveDataPak() { FreeMembers(); }

// Also resets both cursors, so a following ReadDirectory starts afresh. Members handed over have a
// null name and data here, so bytes that a record owns are not freed.
void CQW_RamDriveDataPak::FreeMembers() {
    for (unsigned int i = 0; i < m_uiMemberCount; ++i) {
        NOX::NOX_SAFE_DELETE_A(m_pMembers[i].name);
        NOX::CExtMemAllocatorBase::Free(m_pMembers[i].data, __FILE__, __LINE__, __func__);
        m_pMembers[i].data = nullptr;
    }
    NOX::NOX_SAFE_DELETE_A(m_pMembers);
    m_uiMemberCount = 0;
    m_uiCurrentMember = 0;
    m_uiCurrentFill = 0;
    m_uiHandedOver = 0;
}

bool CQW_RamDriveDataPak::ReadDirectory(const unsigned char* chunk, unsigned int length, unsigned int containerSize,
                                        unsigned int* directoryEnd, const char* containerName) {
    FreeMembers();
    if (!chunk || length < kHeaderSize) return false;
    if (length > kChunkSize) length = kChunkSize;
    if (length > containerSize) return false;
    const unsigned int count = Host::LoadBE32(chunk + 4);
    // Every entry takes at least its fixed fields and a one-character name with its zero.
    const unsigned int smallestEntry = kEntryFixedSize + 2;
    // Dividing bounds count without a multiplication that could overflow. With a 100-byte chunk,
    // (100 - 8) / 22 = 4, so a count of 5 is refused.
    if (count > (length - kHeaderSize) / smallestEntry) return false;

    // First pass: the whole directory must be sound before anything is made.
    unsigned long long offset = kHeaderSize;
    unsigned long long memberBytes = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (offset + 4 > length) return false;
        const unsigned int entryLength = Host::LoadBE32(chunk + offset);
        if (entryLength < smallestEntry || offset + entryLength > length) return false;
        const char* name = reinterpret_cast<const char*>(chunk + offset + kEntryFixedSize);
        const size_t room = entryLength - kEntryFixedSize;
        // The terminating zero has to lie inside the entry, since the later passes use the name as
        // a plain string without a limit.
        if (name[0] == '\0' || !std::memchr(name, '\0', room)) return false;
        const unsigned int size = Host::LoadBE32(chunk + offset + 8);
        if (size > static_cast<unsigned int>(INT_MAX)) return false;
        memberBytes += size;
        offset += entryLength;
    }
    // Both sums are 64 bits wide, so many large sizes cannot wrap round and pass.
    if (offset + memberBytes > containerSize) return false;

    // Names are compared as the RAM drive compares them: one file per name.
    offset = kHeaderSize;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(chunk + offset + kEntryFixedSize);
        if (containerName && CEnFile::IsSameFileName(name, containerName)) return false;
        // The first pass checked each entry length, so these walks stay inside the chunk.
        unsigned long long other = offset + Host::LoadBE32(chunk + offset);
        for (unsigned int j = i + 1; j < count; ++j) {
            const char* otherName = reinterpret_cast<const char*>(chunk + other + kEntryFixedSize);
            if (CEnFile::IsSameFileName(name, otherName)) return false;
            other += Host::LoadBE32(chunk + other);
        }
        offset += Host::LoadBE32(chunk + offset);
    }

    // Second pass: the members with their buffers.
    if (count > 0) {
        m_pMembers = NOX::NoxNewA<SMember>(count, __FILE__, __LINE__, __func__, 8);
        if (!m_pMembers) return false;
        // Zeroed pointers, with the count set before the loop below, let FreeMembers undo a
        // half-built array when an allocation fails.
        std::memset(static_cast<void*>(m_pMembers), 0, sizeof(SMember) * count);
        m_uiMemberCount = count;
    }
    offset = kHeaderSize;
    for (unsigned int i = 0; i < count; ++i) {
        SMember& member = m_pMembers[i];
        const char* name = reinterpret_cast<const char*>(chunk + offset + kEntryFixedSize);
        const size_t nameLength = std::strlen(name);
        member.size = Host::LoadBE32(chunk + offset + 8);
        member.name = NOX::NoxNewA<char>(nameLength + 1, __FILE__, __LINE__, __func__, 1);
        // An empty member still gets a block, so that its file has data to be served from.
        member.data = static_cast<unsigned char*>(
            NOX::CExtMemAllocatorBase::Malloc(member.size ? member.size : 1, 32, __FILE__, __LINE__, __func__));
        if (!member.name || !member.data) {
            FreeMembers();
            return false;
        }
        std::memcpy(member.name, name, nameLength + 1);
        offset += Host::LoadBE32(chunk + offset);
    }
    if (directoryEnd) *directoryEnd = static_cast<unsigned int>(offset);
    return true;
}

void CQW_RamDriveDataPak::FillChildData(const unsigned char* data, unsigned int length) {
    for (;;) {
        // Runs before the length test, so a member filled by the chunk's last byte counts as full
        // at once, and empty members are passed over. With sizes 3, 0 and 5, a 6-byte chunk puts 3
        // bytes in the first member and 3 in the third; the next chunk continues at offset 3 of
        // the third.
        while (m_uiCurrentMember < m_uiMemberCount && m_uiCurrentFill == m_pMembers[m_uiCurrentMember].size) {
            ++m_uiCurrentMember;
            m_uiCurrentFill = 0;
        }
        if (m_uiCurrentMember >= m_uiMemberCount || length == 0 || !data) return;
        SMember& member = m_pMembers[m_uiCurrentMember];
        unsigned int n = member.size - m_uiCurrentFill;
        if (n > length) n = length;
        if (member.data) std::memcpy(member.data + m_uiCurrentFill, data, n);
        m_uiCurrentFill += n;
        data += n;
        length -= n;
    }
}

CQW_RamDriveDataPak::SMember* CQW_RamDriveDataPak::NextCompleteMember() {
    // The cursor moves on when a member is offered, so each is returned once, whether or not
    // HandOver follows.
    if (m_uiHandedOver >= m_uiCurrentMember) return nullptr;
    return &m_pMembers[m_uiHandedOver++];
}

void CQW_RamDriveDataPak::HandOver(SMember* member, CQW_RamDriveFile* record) {
    if (!member) return;
    NOX::NOX_SAFE_DELETE_A(member->name);
    member->data = nullptr;
    member->record = record;
}

void CQW_RamDriveDataPak::ForgetRecord(const CQW_RamDriveFile* record) {
    for (unsigned int i = 0; i < m_uiMemberCount; ++i) {
        if (m_pMembers[i].record == record) m_pMembers[i].record = nullptr;
    }
}

// Holds for a container without members too, where both values are 0.
bool CQW_RamDriveDataPak::IsComplete() const { return m_uiCurrentMember >= m_uiMemberCount; }
