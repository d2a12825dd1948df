// One track of "DATA\Tracks.xml": its models (dry and wet), names, reference lap time and
// the flags the career sets while playing.
#pragma once
#include <cstdint>

class CQW_RPG_Track {
public:
    enum { eShort = 0, eMedium = 1, eLong = 2 };

    int GetId() const { return iId; }
    const char* GetTrackNameKey() const { return szNameKey; }
    int GetTrackNameRow() const { return iNameRow; }
    bool IsNew() const { return bNew; }

    int32_t iId = 0;
    char szModel[256] = {};
    char szModelWet[256] = {};
    char szNameKey[50] = {};
    char szBitmapName[30] = {};
    char szTag[52] = {};
    int32_t iNameRow = 0;
    float fTrackRecord = 0.0f;  // reference lap time, seconds
    int32_t iLength = eShort;
    bool bGuardRail = false;
    bool bNew = false;
    bool bJustNew = false;
    float fNoBrakeDistance = 0.0f;
};

// Minutes, seconds and hundredths separated by ':' as seconds: "1:23:45" is 83.45. The
// first field counts as minutes (0 to 59), the second as seconds (0 to 59) when more
// follow, the text after the last ':' as hundredths (0 to 99); fields between them are
// ignored and a field out of its range adds nothing ("23:45" is 23 minutes and 45
// hundredths; a text without ':' is minutes only).
float RecordToFloat(const char* text);
