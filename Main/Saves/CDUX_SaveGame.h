// The career block of one driver profile: the player driver's record, the permanent
// opponents and the season line-up, the progression, the pending flags of the
// conditional awards, the team statistics and the items' new flags. Version 2, the one
// written, adds the profile's ten option bytes and the ten career tip flags; reading a
// version-1 block leaves the live options and tips as they are.
//
// The parts follow one another; their sizes come from the live career (permanent
// opponents, Season races, teams, items), so a block only fits the career it was
// written from. ReadFromBytes checks the whole block against that career (counts,
// talent and team ids, line-up ids, flag bytes) before the first live value changes.
#pragma once
#include "Main/Saves/CDUX_SaveBlock.h"

class CDUX_SaveGame001 : public CDUX_SaveBlock {
public:
    static constexpr unsigned int kAwardBytes = 200;
    static constexpr unsigned int kTeamEntrySize = 24;

    // Where each part starts, for the live career.
    struct SLayout {
        unsigned int uiOpponents;
        unsigned int uiProgression;
        unsigned int uiAwards;
        unsigned int uiTeams;
        unsigned int uiItems;
        unsigned int uiEnd;  // the size of the version-1 content
    };

    using CDUX_SaveBlock::CDUX_SaveBlock;

    int GetBufferSize() override;
    int GetFileVersion() override { return 1; }
    int CopyToBuffer(void* buffer) override;
    int ReadFromBuffer(void* buffer) override;
    int ReadFromBytes(const void* buffer, unsigned int size) override;

    SLayout GetLayout();
    // Whether a block of the layout's size would be accepted by the live career.
    bool IsSound(const unsigned char* block);

};

class CDUX_SaveGame002 : public CDUX_SaveGame001 {
public:
    static constexpr unsigned int kTailSize = 20;
    static constexpr int kNOptionBytes = 10;

    using CDUX_SaveGame001::CDUX_SaveGame001;

    int GetFileVersion() override { return 2; }

protected:
    unsigned int TailSize() const override { return kTailSize; }
    void WriteTail(unsigned char* tail) override;
    void ReadTail(const unsigned char* tail) override;
};
