// The reader of "Saved Data". Every size inside the image is checked against the bytes
// left before anything is allocated or copied; any refusal drops the whole image.
#include <algorithm>
#include <cstring>

#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Saves/CDUX_SaveSetting.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/SaveChecksum.h"
#include "Main/Saves/SaveMemory.h"
#include "Platform/Host/ByteOrder.h"
#include "SaveGameLib/CQW_WIISaveGame.h"

static_assert(CDUX_WIISaveSlotManager::kMaxImageSize ==
                  CQW_WIISaveGame::kMaxFileSize - CQW_WIISaveGame::kHeaderSize,
              "an image must fit the largest save");

using SlotHeader::kGhostSize;
using SlotHeader::kSlotSize;

namespace {

// A big-endian word at *at when four bytes are left; moves past it.
bool Take32(const unsigned char* bytes, uint32_t length, uint32_t* at, uint32_t* value) {
    if (length - *at < 4) return false;
    *value = Host::LoadBE32(bytes + *at);
    *at += 4;
    return true;
}

// count x size bytes left at *at.
bool Left(uint32_t length, uint32_t at, uint64_t count, uint64_t size) {
    return count * size <= static_cast<uint64_t>(length - at);
}

}  // namespace

int CDUX_WIISaveSlotManager::ReadFromBuffer(const void* buffer, uint32_t length) {
    if (m_pSettings || m_bLoaded) {
        Uninit();
        m_bReset = true;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    uint32_t at = 0, version = 0;
    if (!bytes || length > kMaxImageSize || !Take32(bytes, length, &at, &version) || (version != 1 && version != 2))
        return 0;

    // The settings block says how many track records it holds; its size follows from
    // that count and its version.
    if (length - at < CDUX_SaveSetting001::kHeaderSize) return Discard();
    const uint32_t records = Host::LoadBE32(bytes + at);
    if (records > static_cast<uint32_t>(CQW_RPG_DUX_TrackRecords::kCapacity)) return Discard();
    const uint32_t settings = CDUX_SaveSetting001::kHeaderSize + CDUX_SaveSetting001::kRecordSize * records +
                              (version == 2 ? CDUX_SaveSetting002::kTailSize : 0);
    if (!Left(length, at, 1, settings)) return Discard();
    m_uiSettingsVersion = version;
    m_uiSettingsSize = settings;
    if (!(m_pSettings = SaveMemory::AllocBlock(settings))) return Discard();
    std::memcpy(m_pSettings, bytes + at, settings);
    at += settings;

    if (!ReadSlots(bytes, length, &at) || !ReadGhosts(bytes, length, &at)) return Discard();

    // The checksum closes the image. Bytes after it belong to no block: they are left
    // unread, and the next write (sized from the blocks) drops them.
    uint32_t stored = 0;
    const uint32_t sum = SaveChecksum(bytes, at);
    if (!Take32(bytes, length, &at, &stored) || stored != sum) return Discard();
    m_bLoaded = true;
    return 1;
}

bool CDUX_WIISaveSlotManager::ReadSlots(const unsigned char* bytes, uint32_t length, uint32_t* at) {
    uint32_t n = 0;
    if (!Take32(bytes, length, at, &n) || n > kMaxSlots || !Left(length, *at, n, kSlotSize)) return false;
    // The ghost arrays come once their count is read.
    if (!AllocSlots(n, 0)) return false;
    if (n) std::memcpy(m_pSlotHeaders, bytes + *at, kSlotSize * n);
    *at += kSlotSize * n;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* header = m_pSlotHeaders + kSlotSize * i;
        const int32_t version = SlotHeader::GetInt(header, SlotHeader::kBlockVersion);
        if (version != 1 && version != 2) return false;
        // A career block is exactly its layout's size for the live career.
        const uint32_t size = CareerBlockSize(static_cast<uint32_t>(version));
        if (SlotHeader::GetDataSize(header) != size || !Left(length, *at, 1, size)) return false;
        if (!(m_ppSlotBlocks[i] = SaveMemory::AllocBlock(size))) return false;
        std::memcpy(m_ppSlotBlocks[i], bytes + *at, size);
        *at += size;
    }
    return true;
}

bool CDUX_WIISaveSlotManager::ReadGhosts(const unsigned char* bytes, uint32_t length, uint32_t* at) {
    uint32_t g = 0;
    if (!Take32(bytes, length, at, &g) || !Left(length, *at, g, kGhostSize)) return false;
    m_uiNGhosts = g;
    if (g) {
        m_pGhostHeaders = static_cast<unsigned char*>(SaveMemory::AllocArray(g, kGhostSize));
        m_ppGhostBlocks = static_cast<unsigned char**>(SaveMemory::AllocArray(g, sizeof(unsigned char*)));
        if (!m_pGhostHeaders || !m_ppGhostBlocks) return false;
        std::memcpy(m_pGhostHeaders, bytes + *at, static_cast<size_t>(kGhostSize) * g);
    }
    *at += kGhostSize * g;
    // What the ghosts' blocks add to the image beyond their bytes in the file: many
    // ghosts stored short would otherwise grow a small file past any save.
    uint64_t grown = 0;
    for (uint32_t k = 0; k < g; ++k) {
        unsigned char* header = m_pGhostHeaders + static_cast<size_t>(kGhostSize) * k;
        const uint32_t stored = SlotHeader::GetDataSize(header);
        if (!Left(length, *at, 1, stored)) return false;
        // An unused ghost takes the usual size; a used one keeps a larger size and is
        // zero-filled past its own bytes when shorter. Only its own bytes are copied, and
        // the next ghost starts after them.
        const uint32_t size =
            stored == kGhostDataSize ? stored : SlotHeader::IsUsed(header) ? std::max(stored, kGhostDataSize) : kGhostDataSize;
        if (size > stored) grown += size - stored;
        if (length + grown > kMaxImageSize) return false;
        if (!(m_ppGhostBlocks[k] = SaveMemory::AllocBlock(size))) return false;
        std::memcpy(m_ppGhostBlocks[k], bytes + *at, std::min(stored, size));
        SlotHeader::SetDataSize(header, size);
        *at += stored;
    }
    return true;
}
