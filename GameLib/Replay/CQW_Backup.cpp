/*
 * Stores equal-sized items and one common block, and moves them between memory, a ghost blob and
 * the replay file. Once buffers exist, their sizes are the template that a blob, or a file loaded
 * without creating, must match. The protected part methods do the transfers and the public ones
 * wrap them, so that CQW_Replay can place its own data after the same part in the same stream.
 */
#include "GameLib/Replay/CQW_Backup.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Replay/ReplayFileIO.h"

namespace {

unsigned char* NewBlock(int size, const unsigned char* data) {
    unsigned char* block = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(size), __FILE__, __LINE__, __func__,
                                                       CQW_Backup::kAlign);
    if (!block) return nullptr;
    if (data) {
        std::memcpy(block, data, static_cast<size_t>(size));
    } else {
        std::memset(block, 0, static_cast<size_t>(size));
    }
    return block;
}

}  // namespace

CQW_Backup::CQW_Backup() : m_iNbItems(0), m_iItemSize(0), m_iCommonSize(0), m_apItems(), m_pCommonData(nullptr) {}

CQW_Backup::~CQW_Backup() { BackupReset(); }

void CQW_Backup::BackupReset() {
    for (unsigned char*& item : m_apItems) NOX::NOX_SAFE_DELETE_A(item);
    NOX::NOX_SAFE_DELETE_A(m_pCommonData);
    m_iNbItems = 0;
    m_iItemSize = 0;
    m_iCommonSize = 0;
}

void CQW_Backup::BackupAddItem(int size, const unsigned char* data) {
    if (size < 1 || m_iNbItems >= kMaxItems || (m_iNbItems > 0 && size != m_iItemSize)) return;
    m_iItemSize = size;
    // The slot is counted even when NewBlock returns null, so LoadBackupPart detects a failed
    // allocation by asking GetItem, not by the count.
    m_apItems[m_iNbItems++] = NewBlock(size, data);
}

void CQW_Backup::BackupSetCommonData(int size, const unsigned char* data) {
    if (size < 1) return;
    // A block of the same size is overwritten in place, so a pointer from GetCommonData survives
    // the call; only a new size frees it here.
    if (m_pCommonData && size != m_iCommonSize) NOX::NOX_SAFE_DELETE_A(m_pCommonData);
    if (!m_pCommonData) {
        m_pCommonData = NewBlock(size, data);
        m_iCommonSize = m_pCommonData ? size : 0;
        return;
    }
    if (data) {
        std::memcpy(m_pCommonData, data, static_cast<size_t>(size));
    } else {
        std::memset(m_pCommonData, 0, static_cast<size_t>(size));
    }
}

unsigned char* CQW_Backup::GetItem(int i) const { return i >= 0 && i < m_iNbItems ? m_apItems[i] : nullptr; }

unsigned int CQW_Backup::GetGhostSize() const {
    // 12 is the three 4-byte fields that WriteGhostPart puts before the data.
    return static_cast<unsigned int>(m_iCommonSize) + static_cast<unsigned int>(m_iItemSize) + 12u;
}

bool CQW_Backup::WriteGhostPart(CQW_BEWriter& out, int slot) const {
    // Checked before the first byte: a part that cannot be written leaves dst untouched.
    const unsigned char* item = GetItem(slot);
    if (!item || !m_pCommonData) return false;
    out.Field(m_iCommonSize);
    // The constant is written, not m_iNbItems, and one item follows whatever it says.
    // ReadGhostPart compares it with m_iNbItems, so only a store of exactly two items accepts the
    // blob.
    out.Field(kGhostItems);
    out.Field(m_iItemSize);
    out.Bytes(m_pCommonData, static_cast<unsigned int>(m_iCommonSize));
    out.Bytes(item, static_cast<unsigned int>(m_iItemSize));
    return out.Ok();
}

bool CQW_Backup::ReadGhostPart(CQW_BEReader& in, int slot) {
    unsigned char* item = GetItem(slot);
    int32_t commonSize = -1, items = -1, itemSize = -1;
    in.Field(commonSize);
    in.Field(items);
    in.Field(itemSize);
    // Everything is compared before the first data byte is copied, so a blob of other sizes leaves
    // the store as it was. One that ends inside the item can already have replaced the common
    // data.
    if (!in.Ok() || !item || !m_pCommonData || items != m_iNbItems || itemSize != m_iItemSize ||
        commonSize != m_iCommonSize) {
        return false;
    }
    in.Bytes(m_pCommonData, static_cast<unsigned int>(m_iCommonSize));
    in.Bytes(item, static_cast<unsigned int>(m_iItemSize));
    return in.Ok();
}

int CQW_Backup::GetGhostData(void* dst, int slot) const {
    if (!dst) return 0;
    CQW_BEWriter out(dst, GetGhostSize());
    return WriteGhostPart(out, slot) ? 1 : 0;
}

int CQW_Backup::SetGhostData(const void* src, int slot, unsigned int size) {
    if (!src) return 0;
    CQW_BEReader in(src, size);
    return ReadGhostPart(in, slot) ? 1 : 0;
}

bool CQW_Backup::SaveBackupPart(std::FILE* f) const {
    using namespace ReplayFileIO;
    if (!f) return false;
    bool ok = WriteField(f, m_iCommonSize) && WriteField(f, m_iNbItems) && WriteField(f, m_iItemSize);
    // Without a common block m_iCommonSize is 0, so the header has already told the reader that
    // none follows.
    if (ok && m_pCommonData) ok = WriteBytes(f, m_pCommonData, m_iCommonSize);
    for (int i = 0; ok && i < m_iNbItems; ++i) ok = WriteBytes(f, m_apItems[i], m_iItemSize);
    return ok;
}

bool CQW_Backup::LoadBackupPart(CEnFile* f, bool bCreate) {
    using namespace ReplayFileIO;
    if (!f) return false;
    if (bCreate) BackupReset();
    int32_t commonSize = -1, items = -1, itemSize = -1;
    if (!ReadField(f, commonSize) || !ReadField(f, items) || !ReadField(f, itemSize)) return false;
    // Every count and size is checked before anything is sized by it.
    if (commonSize < 0 || items < 0 || items > kMaxItems || itemSize < 0 || (items > 0 && itemSize < 1)) {
        return false;
    }
    if (bCreate) {
        // Nothing is allocated for data the file does not hold.
        const long long left = static_cast<long long>(f->GetSize()) - f->GetPos();
        // The sum is taken in 64 bits: 8 items of 0x20000000 bytes come to 4 GiB, which in 32 bits
        // would wrap to 0 and pass.
        if (commonSize + static_cast<long long>(items) * itemSize > left) return false;
        if (commonSize >= 1) {
            BackupSetCommonData(commonSize, nullptr);
            if (!m_pCommonData) return false;
        }
        for (int i = 0; i < items; ++i) {
            BackupAddItem(itemSize, nullptr);
            if (!GetItem(i)) return false;
        }
    } else if (items != m_iNbItems || itemSize != m_iItemSize || commonSize != m_iCommonSize) {
        return false;
    }
    // In both modes the buffers now match the file's sizes, so the store's own sizes drive the
    // reads.
    if (m_pCommonData && !ReadBytes(f, m_pCommonData, m_iCommonSize)) return false;
    for (int i = 0; i < m_iNbItems; ++i) {
        if (!ReadBytes(f, m_apItems[i], m_iItemSize)) return false;
    }
    return true;
}

int CQW_Backup::Save(std::FILE* f) const { return SaveBackupPart(f) ? 1 : 0; }

int CQW_Backup::Load(CEnFile* f, bool bCreate) { return LoadBackupPart(f, bCreate) ? 1 : 0; }
