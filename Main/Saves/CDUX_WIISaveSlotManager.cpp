// The slot manager's buffers, sizes, the image it writes and the fresh image it builds.
#include "Main/Saves/CDUX_WIISaveSlotManager.h"

#include <cstring>

#include "Main/Saves/CDUX_SaveGame.h"
#include "Main/Saves/CDUX_SaveSetting.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/SaveChecksum.h"
#include "Main/Saves/SaveMemory.h"
#include "Platform/Host/ByteOrder.h"

using SlotHeader::kGhostSize;
using SlotHeader::kSlotSize;

// Allocates nothing. The model and the ghost manager are only referred to and are not freed by the
// destructor, so the model must outlive the manager.
CDUX_WIISaveSlotManager::CDUX_WIISaveSlotManager(CDUX_GameModel& model, CDUX_GhostManager* ghosts)
    : m_oModel(model),
      m_poGhosts(ghosts),
      m_uiSettingsVersion(0),
      m_pSettings(nullptr),
      m_uiSettingsSize(0),
      m_uiNSlots(0),
      m_pSlotHeaders(nullptr),
      m_ppSlotBlocks(nullptr),
      m_uiNGhosts(0),
      m_pGhostHeaders(nullptr),
      m_ppGhostBlocks(nullptr),
      m_bReset(false),
      m_bLoaded(false),
      m_iListKind(eLK_None),
      m_iCurrentIndex(-1),
      m_iLastGameSlot(-1),
      m_iLastGhostSlot(-1) {}

CDUX_WIISaveSlotManager::~CDUX_WIISaveSlotManager() { FreeAll(); }

// Any version other than 1 gets the version 2 size. The size is worked out from the live career on
// each call, not remembered.
uint32_t CDUX_WIISaveSlotManager::CareerBlockSize(uint32_t version) const {
    if (version == 1) return static_cast<uint32_t>(CDUX_SaveGame001(m_oModel).GetBufferSize());
    return static_cast<uint32_t>(CDUX_SaveGame002(m_oModel).GetBufferSize());
}

uint32_t CDUX_WIISaveSlotManager::SettingsBlockSize(uint32_t version) const {
    if (version == 1) return static_cast<uint32_t>(CDUX_SaveSetting001(m_oModel).GetBufferSize());
    return static_cast<uint32_t>(CDUX_SaveSetting002(m_oModel).GetBufferSize());
}

// Also clears up a half-built image: the counts may already be set while an array is still null,
// which the loop conditions allow for. The blocks go before the arrays that hold their pointers.
// The loaded flag is left to the caller.
void CDUX_WIISaveSlotManager::FreeAll() {
    SaveMemory::FreeBlock(m_pSettings);
    m_pSettings = nullptr;
    m_uiSettingsSize = 0;
    for (uint32_t i = 0; m_ppSlotBlocks && i < m_uiNSlots; ++i) SaveMemory::FreeBlock(m_ppSlotBlocks[i]);
    for (uint32_t i = 0; m_ppGhostBlocks && i < m_uiNGhosts; ++i) SaveMemory::FreeBlock(m_ppGhostBlocks[i]);
    SaveMemory::FreeArray(m_pSlotHeaders);
    SaveMemory::FreeArray(m_ppSlotBlocks);
    SaveMemory::FreeArray(m_pGhostHeaders);
    SaveMemory::FreeArray(m_ppGhostBlocks);
    m_pSlotHeaders = nullptr;
    m_ppSlotBlocks = nullptr;
    m_pGhostHeaders = nullptr;
    m_ppGhostBlocks = nullptr;
    m_uiNSlots = 0;
    m_uiNGhosts = 0;
}

void CDUX_WIISaveSlotManager::Uninit() {
    FreeAll();
    m_bLoaded = false;
    m_bReset = false;
}

// Returns 0 so that a failing step can free everything and report failure in one statement. The
// reset flag is set after Uninit, which clears it.
int CDUX_WIISaveSlotManager::Discard() {
    Uninit();
    m_bReset = true;
    return 0;
}

// Overwrites the array pointers without freeing them, so FreeAll must have run before. On failure
// the counts and any array already obtained stay in place, and the caller has to discard them.
bool CDUX_WIISaveSlotManager::AllocSlots(uint32_t n, uint32_t g) {
    m_uiNSlots = n;
    m_uiNGhosts = g;
    if (n) {
        m_pSlotHeaders = static_cast<unsigned char*>(SaveMemory::AllocArray(n, kSlotSize));
        m_ppSlotBlocks = static_cast<unsigned char**>(SaveMemory::AllocArray(n, sizeof(unsigned char*)));
        if (!m_pSlotHeaders || !m_ppSlotBlocks) return false;
    }
    if (g) {
        m_pGhostHeaders = static_cast<unsigned char*>(SaveMemory::AllocArray(g, kGhostSize));
        m_ppGhostBlocks = static_cast<unsigned char**>(SaveMemory::AllocArray(g, sizeof(unsigned char*)));
        if (!m_pGhostHeaders || !m_ppGhostBlocks) return false;
    }
    return true;
}

// Headers lie back to back, so slot 2 starts at byte 368. The array test matters as well as the
// index, because GetFileVersion can set the counts while no arrays exist.
const unsigned char* CDUX_WIISaveSlotManager::GetSlotHeader(uint32_t slot) const {
    return m_pSlotHeaders && slot < m_uiNSlots ? m_pSlotHeaders + kSlotSize * slot : nullptr;
}
const unsigned char* CDUX_WIISaveSlotManager::GetSlotBlock(uint32_t slot) const {
    return m_ppSlotBlocks && slot < m_uiNSlots ? m_ppSlotBlocks[slot] : nullptr;
}
const unsigned char* CDUX_WIISaveSlotManager::GetGhostHeader(uint32_t ghost) const {
    return m_pGhostHeaders && ghost < m_uiNGhosts ? m_pGhostHeaders + kGhostSize * ghost : nullptr;
}
const unsigned char* CDUX_WIISaveSlotManager::GetGhostBlock(uint32_t ghost) const {
    return m_ppGhostBlocks && ghost < m_uiNGhosts ? m_ppGhostBlocks[ghost] : nullptr;
}

// Each 4 is a stored word: settings version, slot count, ghost count and checksum. In the empty
// image a ghost takes 200 + 54712 = 54912 bytes, so the eight take 439296.
uint32_t CDUX_WIISaveSlotManager::GetFileVersion() {
    if (!m_bLoaded) {
        m_uiNSlots = kNSlotsWritten;
        m_uiNGhosts = kNGhostsWritten;
        return 4 + SettingsBlockSize(2) + 4 + (kSlotSize + CareerBlockSize(2)) * kNSlotsWritten + 4 +
               (kGhostSize + kGhostDataSize) * kNGhostsWritten + 4;
    }
    // For a loaded image the sizes come from the slot headers, not from the live career, so blocks
    // of either version are counted at their stored size. CopyToBuffer copies by the same numbers,
    // which keeps the two in step.
    uint32_t size = 4 + m_uiSettingsSize + 4 + kSlotSize * m_uiNSlots + 4 + kGhostSize * m_uiNGhosts + 4;
    for (uint32_t i = 0; i < m_uiNSlots; ++i) size += SlotHeader::GetDataSize(GetSlotHeader(i));
    for (uint32_t i = 0; i < m_uiNGhosts; ++i) size += SlotHeader::GetDataSize(GetGhostHeader(i));
    return size;
}

int CDUX_WIISaveSlotManager::CopyToBuffer(void* buffer) {
    // Without an image there is nothing to write from (the sizes would be the empty
    // image's and the buffers missing).
    if (!m_bLoaded || !buffer) return 0;
    unsigned char* const start = static_cast<unsigned char*>(buffer);
    unsigned char* at = start;
    auto put32 = [&at](uint32_t v) {
        Host::StoreBE32(at, v);
        at += 4;
    };
    auto put = [&at](const void* bytes, uint32_t size) {
        std::memcpy(at, bytes, size);
        at += size;
    };
    put32(m_uiSettingsVersion);
    put(m_pSettings, m_uiSettingsSize);
    put32(m_uiNSlots);
    if (m_uiNSlots) put(m_pSlotHeaders, kSlotSize * m_uiNSlots);
    // All the headers come first and then all the blocks, in slot order. A header's data size must
    // never exceed the block allocated for it, as that many bytes are copied.
    for (uint32_t i = 0; i < m_uiNSlots; ++i) put(m_ppSlotBlocks[i], SlotHeader::GetDataSize(GetSlotHeader(i)));
    put32(m_uiNGhosts);
    if (m_uiNGhosts) put(m_pGhostHeaders, kGhostSize * m_uiNGhosts);
    for (uint32_t i = 0; i < m_uiNGhosts; ++i) put(m_ppGhostBlocks[i], SlotHeader::GetDataSize(GetGhostHeader(i)));
    // The checksum is computed before put32 moves the position, so it covers every byte written so
    // far but not itself.
    put32(SaveChecksum(start, static_cast<size_t>(at - start)));
    return 1;
}

// The loaded flag stays false until every block exists, so a failure part way never leaves an
// image that counts as loaded. The current choice of list and index is kept.
int CDUX_WIISaveSlotManager::FillWithEmptyData() {
    FreeAll();
    m_bLoaded = false;
    m_uiSettingsVersion = 2;
    m_uiSettingsSize = SettingsBlockSize(2);
    m_pSettings = SaveMemory::AllocBlock(m_uiSettingsSize);
    if (!m_pSettings) return Discard();
    if (CDUX_SaveSetting002(m_oModel).CopyToBuffer(m_pSettings) != 1) return Discard();
    const uint32_t career = CareerBlockSize(2);
    if (!AllocSlots(kNSlotsWritten, kNGhostsWritten)) return Discard();
    // An empty slot still gets a full-size block and its data size, while its used byte stays 0.
    // The image therefore has the size GetFileVersion gives for an unloaded manager.
    for (uint32_t i = 0; i < m_uiNSlots; ++i) {
        unsigned char* header = m_pSlotHeaders + kSlotSize * i;
        SlotHeader::MakeEmptySlot(header);
        SlotHeader::SetInt(header, SlotHeader::kBlockVersion, 2);
        SlotHeader::SetDataSize(header, career);
        if (!(m_ppSlotBlocks[i] = SaveMemory::AllocBlock(career))) return Discard();
    }
    for (uint32_t i = 0; i < m_uiNGhosts; ++i) {
        unsigned char* header = m_pGhostHeaders + kGhostSize * i;
        SlotHeader::MakeEmptyGhost(header);
        SlotHeader::SetInt(header, SlotHeader::kBlockVersion, 1);
        SlotHeader::SetDataSize(header, kGhostDataSize);
        if (!(m_ppGhostBlocks[i] = SaveMemory::AllocBlock(kGhostDataSize))) return Discard();
    }
    m_bLoaded = true;
    return 1;
}

// Only the settings part is rebuilt; the slots stay as loaded. A failure, however, discards the
// whole image, slots included, and sets the reset flag.
int CDUX_WIISaveSlotManager::SaveSettings() {
    if (!m_bLoaded) return FillWithEmptyData();
    const uint32_t size = SettingsBlockSize(2);
    // A new block is needed because the size can differ from the old one: a version 1 block with
    // the same records is 13 bytes shorter.
    unsigned char* settings = SaveMemory::AllocBlock(size);
    if (!settings) return Discard();
    SaveMemory::FreeBlock(m_pSettings);
    m_pSettings = settings;
    m_uiSettingsSize = size;
    m_uiSettingsVersion = 2;
    if (CDUX_SaveSetting002(m_oModel).CopyToBuffer(m_pSettings) != 1) return Discard();
    return 1;
}
