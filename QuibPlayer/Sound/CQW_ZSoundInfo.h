// How one movie sound is played: synchronisation flags, an optional volume envelope,
// loops and in and out points (the sound info record of StartSound and of a button's
// sound slots).
#pragma once
#include "Platform/Types.h"

struct CQW_ZSoundInfo {
    struct SEnvelopePoint {
        u32 uiPosition;
        u16 usLeft, usRight;
    };

    u8 bSyncStop = 0;
    u8 bNoMultiple = 0;
    u8 bHasEnvelope = 0;
    u8 ucEnvelopePoints = 0;
    SEnvelopePoint* pEnvelope = nullptr;  // owned
    u8 bHasLoops = 0;
    u16 usLoops = 0;
    u8 bHasOutPoint = 0;
    u32 uiOutPoint = 0;
    u8 bHasInPoint = 0;
    u32 uiInPoint = 0;

    CQW_ZSoundInfo() {}
    ~CQW_ZSoundInfo();
    CQW_ZSoundInfo(const CQW_ZSoundInfo&) = delete;
    CQW_ZSoundInfo& operator=(const CQW_ZSoundInfo&) = delete;
};
