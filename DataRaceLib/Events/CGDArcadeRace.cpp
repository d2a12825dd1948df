/*
 * Loads one arcade race from its record and answers a race's rule questions from three sources:
 * the record's values, the composed event that owns it and the game options. Fill reads the same
 * record twice, first for the unlock flags and then for the race's keys. The getters look up owner
 * and options at the time of the call, so a change there shows at once, and they have a fallback
 * for when either is absent.
 */
#include "DataRaceLib/Events/CGDArcadeRace.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "DataRaceLib/Career/IGDGameOptions.h"
#include "DataRaceLib/Events/CGDRXComposedEvent.h"
#include "IOLib/CRWStruct.h"

namespace {

struct SUnlockRecord {
    bool iUnlocked;
    bool iDemoUnlocked;
};
const CRWStruct::SField kUnlockFields[] = {
    {"iUnlocked", CRWStruct::eKind_Bool, offsetof(SUnlockRecord, iUnlocked), nullptr, 1},
    {"iDemoUnlocked", CRWStruct::eKind_Bool, offsetof(SUnlockRecord, iDemoUnlocked), nullptr, 1},
};
// The 2 must match the number of entries in the table above.
const CRWStruct::SStruct kUnlockRecord = {sizeof(SUnlockRecord), 2, kUnlockFields};

struct SRaceRecord {
    char szRaceName[CGDArcadeRace::kRaceNameSize];
    int32_t iRaceNameRow;
    char szTrackFileName[CGDRXSingleEvent::kPathSize];
    int32_t iNumOpponents;
    int32_t iNumLaps;
    int32_t aiPoints[CGDRXSingleEvent::kNumPoints];
    int32_t iLocality;
    int32_t iRaceType;
};
#define RR_FIELD(key, kind, member, count) {key, CRWStruct::kind, offsetof(SRaceRecord, member), nullptr, count}
// The four points keys share one array, 4 bytes apart: "iPoints3" goes to offset 8, which is
// aiPoints[2].
const CRWStruct::SField kRaceFields[] = {
    RR_FIELD("szRaceName", eKind_String, szRaceName, CGDArcadeRace::kRaceNameSize),
    RR_FIELD("iRaceNameRow", eKind_Int, iRaceNameRow, 1),
    RR_FIELD("szTrackFileName", eKind_String, szTrackFileName, CGDRXSingleEvent::kPathSize),
    RR_FIELD("iNumOpponents", eKind_Int, iNumOpponents, 1),
    RR_FIELD("iNumLaps", eKind_Int, iNumLaps, 1),
    {"iPoints1", CRWStruct::eKind_Int, offsetof(SRaceRecord, aiPoints), nullptr, 1},
    {"iPoints2", CRWStruct::eKind_Int, offsetof(SRaceRecord, aiPoints) + 4, nullptr, 1},
    {"iPoints3", CRWStruct::eKind_Int, offsetof(SRaceRecord, aiPoints) + 8, nullptr, 1},
    {"iPoints4", CRWStruct::eKind_Int, offsetof(SRaceRecord, aiPoints) + 12, nullptr, 1},
    RR_FIELD("iLocality", eKind_Int, iLocality, 1),
    RR_FIELD("iRaceType", eKind_Int, iRaceType, 1),
};
#undef RR_FIELD
// The number must match the table above: 5 entries up to "iNumLaps", 4 for the points and 2 after
// them make 11.
const CRWStruct::SStruct kRaceRecord = {sizeof(SRaceRecord), 11, kRaceFields};

}  // namespace

bool CGDArcadeRace::Fill(CRWStruct* reader, int handle) {
    SUnlockRecord flags = {m_bUnlocked, m_bDemoUnlocked};
    // The last argument makes this a look-ahead, after which the reader stands at the record's
    // start again; without it the second read would not see this record. A failure here leaves the
    // event unchanged.
    if (!reader->Read(handle, &flags, &kUnlockRecord, true)) return false;
    m_bUnlocked = flags.iUnlocked;
    m_bDemoUnlocked = flags.iDemoUnlocked;

    SRaceRecord r;
    // Gives iRaceNameRow, which is read but not kept, a defined value; the other fields are then
    // set from the event, so keys the reader does not set keep their old values.
    std::memset(&r, 0, sizeof r);
    // The precision bounds how much of the source is read, and a name longer than 15 characters is
    // cut to fit the record.
    std::snprintf(r.szRaceName, sizeof r.szRaceName, "%.*s", static_cast<int>(sizeof r.szRaceName - 1), m_szName);
    std::snprintf(r.szTrackFileName, sizeof r.szTrackFileName, "%.*s", static_cast<int>(sizeof r.szTrackFileName - 1),
                  m_szTrackFileName);
    r.iNumOpponents = m_iNumOpponents;
    r.iNumLaps = m_iNumLaps;
    std::memcpy(r.aiPoints, m_aiPoints, sizeof r.aiPoints);
    r.iLocality = m_iLocality;
    r.iRaceType = m_iRaceType;
    // The values are copied back even when this read falls short, and the flags from the
    // look-ahead stay too; only the return value tells the caller.
    const bool whole = reader->Read(handle, &r, &kRaceRecord);

    SetName(r.szRaceName);
    // Copies as many bytes as the member holds, so the record's buffer must not be smaller than
    // the member.
    std::memcpy(m_szTrackFileName, r.szTrackFileName, sizeof m_szTrackFileName);
    m_iNumOpponents = r.iNumOpponents;
    m_iNumLaps = r.iNumLaps;
    std::memcpy(m_aiPoints, r.aiPoints, sizeof m_aiPoints);
    m_iLocality = r.iLocality;
    m_iRaceType = r.iRaceType;
    return whole;
}

// The unlock flag can only narrow the base class's answer: a locked race is refused even where the
// base would allow it.
bool CGDArcadeRace::IsSelectable() { return CGDRXSingleEvent::IsSelectable() && m_bUnlocked; }

// Gives null both without an owner and with an owner of another type, so the callers below test
// the result before using it.
const CGDRXComposedEvent* CGDArcadeRace::List() const { return dynamic_cast<const CGDRXComposedEvent*>(m_poOwner); }

// Without a list the race counts as having no special mode, so the lap, start and race type rules
// take their ordinary branch.
int CGDArcadeRace::SpecialMode() const { return List() ? List()->m_iSpecialMode : 0; }

// The fallback -1 stands for any class, so a race outside a list does not restrict the cars; the
// level below works the same way.
int CGDArcadeRace::GetCarsCC() const { return List() ? List()->m_eCarsCC : -1; }

int CGDArcadeRace::GetCarsLevel() const { return List() ? List()->m_eCarsLevel : -1; }

int CGDArcadeRace::GetDifficultLevel() const {
    const IGDGameOptions* options = IGDGameOptions::GetAppInstance();
    return options ? options->GetOptionsDifficulty() : 0;
}

int CGDArcadeRace::GetNumOpponents() const {
    const IGDGameOptions* options = IGDGameOptions::GetAppInstance();
    const int count = options ? options->GetOptionsNumOpponents() : 0;
    // An option of 0 or below means no choice was made: with 3 in the record, an option of 5 gives
    // 5 and an option of 0 gives 3.
    return count > 0 ? count : m_iNumOpponents;
}

int CGDArcadeRace::GetNumLaps() const {
    // Tested before the options, so a lap count chosen there cannot override the 0 of a special
    // mode.
    if (SpecialMode() != 0) return 0;
    const IGDGameOptions* options = IGDGameOptions::GetAppInstance();
    const int count = options ? options->GetOptionsNumLaps() : 0;
    return count > 0 ? count : m_iNumLaps;
}
