// One ghost: the race it was driven in, who drove it, the best lap with its split times,
// the car's whole set-up (so that the ghost car is rebuilt exactly) and the replay data
// the race recorded. In a ghost block of the save it is a self-describing 1908-byte
// header followed by the replay data (docs/formats/saved-data.md).
//
// A ghost block comes from a memory card: every count in it is checked against the
// block, and a block that does not hold together leaves the ghost empty.
#pragma once
#include <cstdint>

#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "GenericLib/QWChar.h"

class CQW_RPG_Race;

class CDUX_ReplayInfo : public IQW_ReplayInfo {
public:
    static constexpr int32_t kVersion = 1;
    static constexpr unsigned int kBaseSize = 1908;
    // The replay data of a valid ghost.
    static constexpr unsigned int kReplaySize = 52804;
    static constexpr int kNameUnits = 32;
    static constexpr int kNSplits = 2;
    static constexpr int kNTexts = 5;
    static constexpr int kTextSize = 260;
    static constexpr int kNPairs = SQW_DamageInfo::kDamageableParts;  // 26
    static constexpr int kNWords = 3;

    CDUX_ReplayInfo();
    ~CDUX_ReplayInfo() override;
    CDUX_ReplayInfo(const CDUX_ReplayInfo&) = delete;
    CDUX_ReplayInfo& operator=(const CDUX_ReplayInfo&) = delete;

    // Frees the replay data and empties every field.
    void Reset();
    // Describes a new ghost of the race being driven by the race's player: replay data of
    // length bytes (filled later by the race, null when the heap has none), the lap and
    // split times and the set-up of the player's car. 1.
    int SetData(unsigned int length, const CAbsRaceSettings* settings, const CVehicleCfg* car, const CQW_RPG_Race* race);
    // Reads a ghost block of size bytes: 1; 0 with the ghost empty when the block is
    // refused (version, counts past the block, replay part not exactly kReplaySize with
    // its length, no memory).
    int SetData(const unsigned char* block, unsigned int size);
    // Writes the header and, when size is kBaseSize + the replay length, the replay data
    // after it: 1; else 0 (the header alone written, when size holds it).
    int SaveToBuffer(unsigned char* block, unsigned int size) const;
    static unsigned int GetBaseSize() { return kBaseSize; }
    // Writes the ghost's set-up back into a car's configuration (the inverse of the copy
    // in SetData).
    void Fill(CVehicleCfg* car) const;

    // IQW_ReplayInfo
    void* GetReplayData(unsigned int* size) override;
    // t seconds: minutes trunc(t / 60), seconds trunc(t) mod 60, milliseconds
    // trunc(1000 (t - trunc(t))), each where a place for it is given.
    float GetBestTime(unsigned char* minutes, unsigned char* seconds, unsigned short* ms) override;
    float GetPartTime(unsigned char split, unsigned char* minutes, unsigned char* seconds, unsigned short* ms) override;

    int32_t GetVersion() const { return m_iVersion; }
    unsigned int GetReplayLength() const { return m_uiReplayLength; }
    int32_t GetTrackId() const { return m_iTrackId; }
    int32_t GetCarModel() const { return m_iCarModel; }
    bool IsWet() const { return m_bWet; }
    int32_t GetPaintwork() const { return m_iPaintwork; }
    int32_t GetColor() const { return m_iColor; }
    const QWchar* GetDriverName() const { return m_wszDriverName; }
    int32_t GetDriverLevel() const { return m_iDriverLevel; }
    int32_t GetDriverXP() const { return m_iDriverXP; }

private:
    // The replay buffer of length bytes (32-byte aligned); false without memory.
    bool AllocReplay(unsigned int length);

    int32_t m_iVersion;
    void* m_pReplayData;  // 32-byte aligned, owned
    uint32_t m_uiReplayLength;
    int32_t m_iTrackId;
    int32_t m_iCarModel;
    bool m_bWet;
    QWchar m_wszDriverName[kNameUnits];
    int32_t m_iDriverLevel;
    int32_t m_iDriverXP;
    float m_fBestLap;
    float m_afSplits[kNSplits];
    sQW_RPGGameParameters m_oGameParams;
    uint8_t m_uiVehicleFlags;
    int32_t m_iPaintwork;
    int32_t m_iColor;
    // The car's graphics index (which the race set-up leaves to the graphics manager),
    // its manual-gearbox flag and its wheel flags.
    int32_t m_aiWords[kNWords];
    // ABS and traction control.
    uint8_t m_auiBytes[2];
    // The car's name, its two set-up folders, sound configuration and model file.
    char m_aszTexts[kNTexts][kTextSize];
    SQW_DamageInfo m_aoPairs[kNPairs];
};
