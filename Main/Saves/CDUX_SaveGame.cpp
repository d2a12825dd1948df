// The career block (docs/formats/saved-data.md), big-endian.
#include "Main/Saves/CDUX_SaveGame.h"

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
unsigned int Round4(unsigned int n) { return (n + 3u) & ~3u; }

}  // namespace

// Computes where each section starts by adding up the sizes before it; the player's record is at
// 0. The sizes come from the live career, so writer and reader agree only while its record lengths
// and its team and item counts are the same. With 5 items the item section takes 8 bytes, which
// puts the tail on a multiple of 4 from its start.
CDUX_SaveGame001::SLayout CDUX_SaveGame001::GetLayout() {
    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    SLayout l;
    l.uiOpponents = static_cast<unsigned int>(career.GetPlayerDriver()->GetBufferLen000());
    l.uiProgression = l.uiOpponents + static_cast<unsigned int>(career.GetOpponents()->GetBufferLen000());
    l.uiAwards = l.uiProgression + static_cast<unsigned int>(career.GetDynastyMode()->GetBufferLen000());
    l.uiTeams = l.uiAwards + kAwardBytes;
    l.uiItems = l.uiTeams + kTeamEntrySize * static_cast<unsigned int>(career.GetTeams()->GetNOfTeams());
    l.uiEnd = l.uiItems + Round4(static_cast<unsigned int>(career.GetDUXItems()->GetNOfItems()));
    return l;
}

int CDUX_SaveGame001::GetBufferSize() { return static_cast<int>(GetLayout().uiEnd + TailSize()); }

// Writes the sections at the offsets from GetLayout, then the version's tail. The buffer must hold
// GetBufferSize() bytes, as its size is not checked here.
int CDUX_SaveGame001::CopyToBuffer(void* buffer) {
    TakeSnapshot();
    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    const SLayout l = GetLayout();
    unsigned char* block = static_cast<unsigned char*>(buffer);
    career.GetPlayerDriver()->SaveOnBuffer000(block);
    career.GetOpponents()->SaveOnBuffer000(block + l.uiOpponents);
    career.GetDynastyMode()->SaveOnBuffer000(block + l.uiProgression);
    // Positions past the end of the award list are written as 1.
    const CQW_RPG_SpecialEvents& awards = *career.GetSpecialEvents();
    // The section has a fixed length, whatever the number of awards.
    for (unsigned int i = 0; i < kAwardBytes; ++i) {
        const CQW_RPG_SpecialEventItem* item = awards.GetItem(static_cast<int>(i));
        block[l.uiAwards + i] = item ? (item->bPending ? 1 : 0) : 1;
    }
    const CQW_RPG_DUX_Teams& teams = *career.GetTeams();
    // The writer is limited to the team section. The field order below has to match the reader in
    // ReadFromBytes.
    CQW_BEWriter out(block + l.uiTeams, l.uiItems - l.uiTeams);
    for (int id = 0; id < teams.GetNOfTeams(); ++id) {
        const CQW_RPG_Team& team = *teams.GetTeam(id);
        for (int32_t n : team.aiTimesInPos) out.Field(n);
        out.Field(team.iRaces);
        out.Field(team.bOnGrid);
        out.Field(team.bChosenByPlayer);
        out.Skip(2);  // reserved
        out.Field(team.iColor);
    }
    // The padding after the item bytes is reserved: left as the buffer holds it.
    const CQW_RPG_DUX_Items& items = *career.GetDUXItems();
    for (int i = 0; i < items.GetNOfItems(); ++i) block[l.uiItems + i] = items.GetItemAt(i)->bNew ? 1 : 0;
    WriteTail(block + l.uiEnd);
    return 1;
}

// The size passed on is the one ReadFromBytes compares with, so only a null buffer or the
// soundness check can refuse the block here.
int CDUX_SaveGame001::ReadFromBuffer(void* buffer) {
    return ReadFromBytes(buffer, static_cast<unsigned int>(GetBufferSize()));
}

int CDUX_SaveGame001::ReadFromBytes(const void* buffer, unsigned int size) {
    const unsigned char* block = static_cast<const unsigned char*>(buffer);
    // The order matters: the size is compared before IsSound looks into the block, and both come
    // before the first change to live data, so a refused block leaves the career and the option
    // snapshot as they were.
    if (!block || size != static_cast<unsigned int>(GetBufferSize()) || !IsSound(block)) return 0;
    TakeSnapshot();
    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    const SLayout l = GetLayout();
    // Talents and teams are passed in from the live career, both here and for the opponents.
    career.GetPlayerDriver()->LoadFromBuffer000(block, career.GetTalents(), career.GetTeams());
    // The opponents' record is as long as the permanent flags, which the read keeps,
    // make it: the layout taken before the read still holds.
    career.GetOpponents()->LoadFromBuffer000(block + l.uiOpponents, career.GetTalents(), career.GetTeams());
    career.GetDynastyMode()->LoadFromBuffer000(block + l.uiProgression);
    const CQW_RPG_SpecialEvents& awards = *career.GetSpecialEvents();
    // Bounded both ways: bytes beyond the live award list are ignored, and awards beyond
    // kAwardBytes keep their state.
    for (int i = 0; i < awards.GetNOfItems() && i < static_cast<int>(kAwardBytes); ++i)
        awards.GetItem(i)->bPending = block[l.uiAwards + i] != 0;
    const CQW_RPG_DUX_Teams& teams = *career.GetTeams();
    CQW_BEReader in(block + l.uiTeams, l.uiItems - l.uiTeams);
    // Goes by the live team count, from which the layout was also sized.
    for (int id = 0; id < teams.GetNOfTeams(); ++id) {
        CQW_RPG_Team& team = *teams.GetTeam(id);
        for (int32_t& n : team.aiTimesInPos) in.Field(n);
        in.Field(team.iRaces);
        in.Field(team.bOnGrid);
        in.Field(team.bChosenByPlayer);
        in.Skip(2);
        in.Field(team.iColor);
    }
    const CQW_RPG_DUX_Items& items = *career.GetDUXItems();
    // Any non-zero byte counts as new. The padding after the items is not read.
    for (int i = 0; i < items.GetNOfItems(); ++i) items.GetItemAt(i)->bNew = block[l.uiItems + i] != 0;
    ReadTail(block + l.uiEnd);
    return 1;
}

// The position in this list is the saved format: ReadTail picks the options by the same indices,
// so the order must not change. One byte for each career tip follows the options.
void CDUX_SaveGame002::WriteTail(unsigned char* tail) {
    CDUXSettings& settings = *m_oModel.GetSettings();
    const CDUXSettings::SGameOptionsCfg& g = settings.GetGameOptions();
    const CDUXSettings::SAudioOptionsCfg& a = settings.GetAudioOptions();
    const int8_t options[kNOptionBytes] = {g.iSpeedUnitInKmh,
                                           g.iNotGhostCar,
                                           static_cast<int8_t>(g.bAutoTransmission),
                                           static_cast<int8_t>(g.bAbs),
                                           static_cast<int8_t>(g.bTractionControl),
                                           g.iControllerCfg[0],
                                           g.iControllerCfg[1],
                                           a.iMusicVolume,
                                           a.iEffectsVolume,
                                           a.iSpeakerMode};
    // Negative values survive the trip: -1 is stored as 255, and the int8_t cast in ReadTail turns
    // it back into -1.
    for (int i = 0; i < kNOptionBytes; ++i) tail[i] = static_cast<unsigned char>(options[i]);
    for (int t = 0; t < CDUX_GameModel::kNCareerTips; ++t)
        tail[kNOptionBytes + t] = m_oModel.IsTipDialogAlreadyShown(t) ? 1 : 0;
}

void CDUX_SaveGame002::ReadTail(const unsigned char* tail) {
    CDUXSettings& settings = *m_oModel.GetSettings();
    // Both live records are fetched before any field is written. Handing them out copies the
    // options into the snapshot, which must take the old values and not a half-loaded mix.
    CDUXSettings::SGameOptionsCfg& g = *settings.GetGameOptionsCfg();
    CDUXSettings::SAudioOptionsCfg& a = *settings.GetAudioOptionsCfg();
    auto byte = [tail](int i) { return static_cast<int8_t>(tail[i]); };
    g.iSpeedUnitInKmh = byte(0);
    g.iNotGhostCar = byte(1);
    g.bAutoTransmission = tail[2];
    g.bAbs = tail[3];
    g.bTractionControl = tail[4];
    g.iControllerCfg[0] = byte(5);
    g.iControllerCfg[1] = byte(6);
    a.iMusicVolume = byte(7);
    a.iEffectsVolume = byte(8);
    a.iSpeakerMode = byte(9);
    // Tips shown in the career in memory are forgotten first, so that the flags after a load come
    // from the block.
    m_oModel.ClearTipDialogs();
    for (int t = 0; t < CDUX_GameModel::kNCareerTips; ++t)
        m_oModel.SetTipDialogAlreadyShown(t, tail[kNOptionBytes + t] != 0);
}
