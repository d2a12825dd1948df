// Saving and loading one driver slot or ghost slot: between the image's buffers and the
// live career, options and ghosts.
#include <algorithm>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Talent.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_SaveGame.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/SaveMemory.h"
#include "Platform/Host/ByteOrder.h"

using SlotHeader::kGhostSize;
using SlotHeader::kSlotSize;

namespace {

// The largest season type a header records.
constexpr int32_t kLastSeason = 3;

// What every saved slot's header records: used, the block's version, the time, the
// player's name, XP and level, and that data is present.
void Stamp(unsigned char* header, int32_t version, const NOX::SCalendarTime& time, const CQW_RPG_Driver& player) {
    header[SlotHeader::kUsed] = 1;
    SlotHeader::SetInt(header, SlotHeader::kBlockVersion, version);
    SlotHeader::SetTime(header, time);
    SlotHeader::SetName(header, player.GetName());
    header[SlotHeader::kDataPresent] = 1;
    SlotHeader::SetInt(header, SlotHeader::kXP, player.GetXP());
    SlotHeader::SetInt(header, SlotHeader::kLevel, player.GetLevel());
}

// Gives a slot a block of size bytes when its block is missing or of another size (a
// version-1 career, a ghost read at another size); false, with the slot as it was,
// without memory.
bool SizeBlock(unsigned char** block, unsigned char* header, uint32_t size) {
    if (*block && SlotHeader::GetDataSize(header) == size) return true;
    unsigned char* sized = SaveMemory::AllocBlock(size);
    if (!sized) return false;
    SaveMemory::FreeBlock(*block);
    *block = sized;
    SlotHeader::SetDataSize(header, size);
    return true;
}

}  // namespace

int32_t CDUX_WIISaveSlotManager::ChosenUsedSlot(int32_t kind, const unsigned char** header,
                                                const unsigned char** block) const {
    const int32_t slot = ChosenSlot(kind);
    if (slot < 0 || !m_bLoaded) return -1;
    const bool drivers = kind == eLK_Drivers;
    *header = drivers ? m_pSlotHeaders + kSlotSize * slot : m_pGhostHeaders + kGhostSize * slot;
    *block = drivers ? m_ppSlotBlocks[slot] : m_ppGhostBlocks[slot];
    return *block && SlotHeader::IsUsed(*header) ? slot : -1;
}

int32_t CDUX_WIISaveSlotManager::ChosenSlot(int32_t kind) const {
    if (m_iListKind != kind || m_iCurrentIndex < 0) return -1;
    // An empty manager is filled before it saves: the count is that of a fresh image.
    uint32_t count = kind == eLK_Drivers ? (m_bLoaded ? m_uiNSlots : kNSlotsWritten)
                                         : (m_bLoaded ? m_uiNGhosts : kNGhostsWritten);
    return static_cast<uint32_t>(m_iCurrentIndex) < count ? m_iCurrentIndex : -1;
}

int CDUX_WIISaveSlotManager::SaveCurrentGame(NOX::SCalendarTime time) {
    m_iLastGameSlot = -1;
    // The choice is checked before anything is built or written.
    const int32_t slot = ChosenSlot(eLK_Drivers);
    if (slot < 0) return 0;
    if (!m_bLoaded && !FillWithEmptyData()) return 0;

    CDUX_SaveGame002 block(m_oModel);
    const uint32_t size = static_cast<uint32_t>(block.GetBufferSize());
    unsigned char* header = m_pSlotHeaders + kSlotSize * slot;
    // A slot read as version 1 holds a smaller block than the version-2 career.
    if (!SizeBlock(&m_ppSlotBlocks[slot], header, size)) return 0;
    if (block.CopyToBuffer(m_ppSlotBlocks[slot]) != 1) return Discard();

    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    const CQW_RPG_Driver& player = *career.GetPlayerDriver();
    Stamp(header, 2, time, player);
    const int32_t season = career.GetDynastyMode()->GetCurSeasonType();
    SlotHeader::SetInt(header, SlotHeader::kSeason, season > kLastSeason ? kLastSeason : season);
    SlotHeader::SetInt(header, SlotHeader::kTalentRow, player.GetTalent() ? player.GetTalent()->iTextRow : -1);
    m_iLastGameSlot = slot;
    return 1;
}

int CDUX_WIISaveSlotManager::SaveCurrentGhost(NOX::SCalendarTime time) {
    m_iLastGhostSlot = -1;
    const int32_t slot = ChosenSlot(eLK_Ghosts);
    CDUX_ReplayInfo* best = m_poGhosts ? m_poGhosts->GetBestReplayInfo() : nullptr;
    if (slot < 0 || !best) return 0;
    if (!m_bLoaded && !FillWithEmptyData()) return 0;

    unsigned char* header = m_pGhostHeaders + kGhostSize * slot;
    if (!SizeBlock(&m_ppGhostBlocks[slot], header, kGhostDataSize)) return 0;
    std::fill(m_ppGhostBlocks[slot], m_ppGhostBlocks[slot] + kGhostDataSize, 0);
    best->SaveToBuffer(m_ppGhostBlocks[slot], kGhostDataSize);

    const CQW_RPG_Driver& player = *m_oModel.GetRPGSystem()->GetPlayerDriver();
    Stamp(header, 1, time, player);
    SlotHeader::SetInt(header, SlotHeader::kTrack, best->GetTrackId());
    SlotHeader::SetInt(header, SlotHeader::kCar, best->GetCarModel());
    header[SlotHeader::kWet] = best->IsWet() ? 1 : 0;
    unsigned char minutes = 0, seconds = 0;
    unsigned short ms = 0;
    best->GetBestTime(&minutes, &seconds, &ms);
    header[SlotHeader::kLapMinutes] = minutes;
    header[SlotHeader::kLapSeconds] = seconds;
    Host::StoreBE16(header + SlotHeader::kLapMilliseconds, ms);
    m_iLastGhostSlot = slot;
    return 1;
}

int CDUX_WIISaveSlotManager::LoadGame() {
    m_iLastGameSlot = -1;
    const unsigned char *header = nullptr, *data = nullptr;
    const int32_t slot = ChosenUsedSlot(eLK_Drivers, &header, &data);
    if (slot < 0) return 0;
    if (SlotHeader::HasData(header)) {
        const int32_t version = SlotHeader::GetInt(header, SlotHeader::kBlockVersion);
        if (version != 1 && version != 2) return 0;
        CDUX_SaveGame001 one(m_oModel);
        CDUX_SaveGame002 two(m_oModel);
        CDUX_SaveBlock& block = version == 1 ? static_cast<CDUX_SaveBlock&>(one) : two;
        // A block the live career refuses leaves it as it was; the slot is still the
        // one loaded.
        block.ReadFromBytes(data, SlotHeader::GetDataSize(header));
        m_oModel.UpdateVeteranMedals();
    }
    m_iLastGameSlot = slot;
    return 1;
}

int CDUX_WIISaveSlotManager::LoadGhost() {
    m_iLastGhostSlot = -1;
    const unsigned char *header = nullptr, *data = nullptr;
    const int32_t slot = ChosenUsedSlot(eLK_Ghosts, &header, &data);
    if (slot < 0) return 0;
    if (SlotHeader::HasData(header)) {
        if (!m_poGhosts) return 0;
        m_poGhosts->LoadGhost(data, SlotHeader::GetDataSize(header));
    }
    m_iLastGhostSlot = slot;
    return 1;
}

bool CDUX_WIISaveSlotManager::EraseGame(int32_t slot) {
    if (!m_bLoaded || slot < 0 || static_cast<uint32_t>(slot) >= m_uiNSlots || !m_pSlotHeaders) return false;
    m_pSlotHeaders[kSlotSize * slot + SlotHeader::kUsed] = 0;
    return true;
}

bool CDUX_WIISaveSlotManager::EraseGhost(int32_t ghost) {
    if (!m_bLoaded || ghost < 0 || static_cast<uint32_t>(ghost) >= m_uiNGhosts || !m_pGhostHeaders) return false;
    m_pGhostHeaders[kGhostSize * ghost + SlotHeader::kUsed] = 0;
    return true;
}

bool CDUX_WIISaveSlotManager::IsSlotUsed(int32_t kind, int32_t index) const {
    if (!m_bLoaded || index < 0) return false;
    const unsigned char* header = kind == eLK_Drivers  ? GetSlotHeader(static_cast<uint32_t>(index))
                                  : kind == eLK_Ghosts ? GetGhostHeader(static_cast<uint32_t>(index))
                                                       : nullptr;
    return header && SlotHeader::IsUsed(header);
}
