// The ghost description, its header in a ghost block and its times.
#include "Main/Saves/CDUX_ReplayInfo.h"

#include <cmath>
#include <cstring>

#include "Core/IAllocator.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Race.h"

namespace {

// Splits t seconds into minutes, seconds and milliseconds where places are given. A time
// that no lap has (negative, not a number, beyond 255 minutes) gives 0 in each place.
void SplitTime(float t, unsigned char* minutes, unsigned char* seconds, unsigned short* ms) {
    // The upper limit of 15360 s keeps the minutes within a byte, and a NaN fails both
    // comparisons. A time of 83.5 s gives 1 minute, 23 seconds and 500 milliseconds.
    const bool valid = t >= 0.0f && t < 256.0f * 60.0f;
    const float whole = valid ? std::trunc(t) : 0.0f;
    if (minutes) *minutes = valid ? static_cast<unsigned char>(std::trunc(t / 60.0f)) : 0;
    if (seconds) *seconds = static_cast<unsigned char>(static_cast<int>(whole) % 60);
    if (ms) *ms = valid ? static_cast<unsigned short>(std::trunc(1000.0f * (t - whole))) : 0;
}

}  // namespace

// The pointer has to be null before Reset runs, because Reset frees whatever it holds; Reset then
// gives the other fields their values.
CDUX_ReplayInfo::CDUX_ReplayInfo() : m_pReplayData(nullptr) { Reset(); }

CDUX_ReplayInfo::~CDUX_ReplayInfo() { Reset(); }

void CDUX_ReplayInfo::Reset() {
    // Freed with the same aligned allocation type that AllocReplay asks for, and before the
    // pointer is nulled below, so that a second Reset frees nothing.
    if (m_pReplayData) NOX::IAllocator::Instance()->MemAlignFree(m_pReplayData, __FILE__, __LINE__, __func__,
                                                                 NOX::eAllocType_Aligned);
    m_iVersion = kVersion;
    m_pReplayData = nullptr;
    m_uiReplayLength = 0;
    // The track, car model and driver numbers stay at -1 when a ghost is described without a race.
    m_iTrackId = -1;
    m_iCarModel = -1;
    m_bWet = false;
    std::memset(m_wszDriverName, 0, sizeof m_wszDriverName);
    m_iDriverLevel = -1;
    m_iDriverXP = -1;
    m_fBestLap = 0.0f;
    m_afSplits[0] = m_afSplits[1] = 0.0f;
    std::memset(&m_oGameParams, 0, sizeof m_oGameParams);
    m_uiVehicleFlags = 0;
    m_iPaintwork = 0;
    m_iColor = 0;
    std::memset(m_aiWords, 0, sizeof m_aiWords);
    std::memset(m_auiBytes, 0, sizeof m_auiBytes);
    std::memset(m_aszTexts, 0, sizeof m_aszTexts);
    std::memset(m_aoPairs, 0, sizeof m_aoPairs);
}

// Overwrites the buffer pointer without freeing it, so callers Reset first. A length of 0 succeeds
// with no buffer. On failure the length stays set, and each caller has to clear it.
bool CDUX_ReplayInfo::AllocReplay(unsigned int length) {
    m_uiReplayLength = length;
    if (length == 0) return true;
    m_pReplayData =
        NOX::IAllocator::Instance()->MemAlign(length, 32, __FILE__, __LINE__, __func__, NOX::eAllocType_Aligned);
    // A lap's blob fills only the start of the data and the save writes all of it: the
    // rest is zero, not what the heap held (two runs of one lap saved other bytes).
    if (m_pReplayData) std::memset(m_pReplayData, 0, length);
    return m_pReplayData != nullptr;
}

int CDUX_ReplayInfo::SetData(unsigned int length, const CAbsRaceSettings* settings, const CVehicleCfg* car,
                             const CQW_RPG_Race* race) {
    (void)settings;  // the race and the car say everything the ghost keeps
    Reset();
    // Without a buffer the length must be 0 too: SaveToBuffer copies that many bytes from the
    // pointer. The description is still filled in and the result is still 1.
    if (!AllocReplay(length)) m_uiReplayLength = 0;
    if (race) {
        m_iTrackId = race->GetTrackId();
        m_iCarModel = race->GetCarModelId();
        m_bWet = race->IsWet();
        if (const CQW_RPG_Driver* player = race->GetPlayerDriver()) {
            // The driver's name holds at most 31 units, so it stays terminated.
            const QWchar* name = player->GetName();
            for (int i = 0; i < kNameUnits - 1 && name[i]; ++i) m_wszDriverName[i] = name[i];
            m_iDriverLevel = player->GetLevel();
            m_iDriverXP = player->GetXP();
        }
    }
    // With no car the times and the set-up keep the zeros from Reset.
    if (!car) return 1;
    m_fBestLap = car->m_fGhostBestLapTime;
    m_afSplits[0] = car->m_afGhostSplitTimes[0];
    m_afSplits[1] = car->m_afGhostSplitTimes[1];
    m_oGameParams = car->m_oGameParams;
    m_uiVehicleFlags = car->m_uiFlags;
    m_iPaintwork = car->m_iPaintwork;
    m_iColor = car->m_iColor;
    // The slot order is shared with Fill and with the block's header, so a change here has to be
    // made there as well.
    m_aiWords[0] = car->m_iGraphicsIndex;
    m_aiWords[1] = car->m_iGearMode;
    m_aiWords[2] = car->m_iControllerCfg;
    m_auiBytes[0] = car->m_bAbs ? 1 : 0;
    m_auiBytes[1] = car->m_bTractionControl ? 1 : 0;
    const char* const texts[kNTexts] = {car->m_szCarName, car->m_szCarFolder, car->m_szCarFolder2, car->m_szSoundCfg,
                                        car->m_szModelFile};
    for (int t = 0; t < kNTexts; ++t) {
        // Copies all 260 bytes whatever the text's length, so each source array must be at least
        // that big; the last byte is then forced to 0 to end the text.
        std::memcpy(m_aszTexts[t], texts[t], kTextSize);
        m_aszTexts[t][kTextSize - 1] = 0;
    }
    // Copies 26 damage entries; a car without damage info leaves them zero.
    if (car->m_poDamageInfo) std::memcpy(m_aoPairs, car->m_poDamageInfo, sizeof m_aoPairs);
    return 1;
}

// Only the times and the set-up go back to the car. The track, car model, wet flag and driver stay
// in the ghost.
void CDUX_ReplayInfo::Fill(CVehicleCfg* car) const {
    if (!car) return;
    car->m_fGhostBestLapTime = m_fBestLap;
    car->m_afGhostSplitTimes[0] = m_afSplits[0];
    car->m_afGhostSplitTimes[1] = m_afSplits[1];
    car->m_oGameParams = m_oGameParams;
    car->m_uiFlags = m_uiVehicleFlags;
    car->m_iPaintwork = m_iPaintwork;
    car->m_iColor = m_iColor;
    car->m_iGraphicsIndex = m_aiWords[0];
    car->m_iGearMode = m_aiWords[1];
    car->m_iControllerCfg = m_aiWords[2];
    // A flag read from a block can be any byte, so every non-zero value counts as on.
    car->m_bAbs = m_auiBytes[0] != 0;
    car->m_bTractionControl = m_auiBytes[1] != 0;
    char* const texts[kNTexts] = {car->m_szCarName, car->m_szCarFolder, car->m_szCarFolder2, car->m_szSoundCfg,
                                  car->m_szModelFile};
    // The texts are terminated here, since both forms of SetData end them within kTextSize. The
    // order of the list matches the one in SetData.
    for (int t = 0; t < kNTexts; ++t) std::memcpy(texts[t], m_aszTexts[t], kTextSize);
    if (car->m_poDamageInfo) std::memcpy(car->m_poDamageInfo, m_aoPairs, sizeof m_aoPairs);
}

// The ghost keeps ownership: the pointer holds until the next Reset, which both forms of SetData
// also start with. It is null with size 0 when there is no data.
void* CDUX_ReplayInfo::GetReplayData(unsigned int* size) {
    if (size) *size = m_uiReplayLength;
    return m_pReplayData;
}

// The return value is the stored time as it is, even where the split places are given 0 because it
// is out of range.
float CDUX_ReplayInfo::GetBestTime(unsigned char* minutes, unsigned char* seconds, unsigned short* ms) {
    SplitTime(m_fBestLap, minutes, seconds, ms);
    return m_fBestLap;
}

float CDUX_ReplayInfo::GetPartTime(unsigned char split, unsigned char* minutes, unsigned char* seconds,
                                   unsigned short* ms) {
    // Split numbers are 0 and 1; a higher one reads as a time of 0 instead of running past the
    // array.
    const float t = split < kNSplits ? m_afSplits[split] : 0.0f;
    SplitTime(t, minutes, seconds, ms);
    return t;
}
