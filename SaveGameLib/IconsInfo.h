// What the banner of a save shows, read from the record file "Saves\WII\seticon.dat":
// the texture files of the icons and of the banner picture (below "Saves/WII/"), the
// number of icons, and the title and comment.
#pragma once
#include "IOLib/CRWStruct.h"

struct IconsInfo {
    static constexpr int kTextSize = 64;
    static constexpr int kMaxIcons = 8;

    char IconsFileName[kTextSize];
    char BannerFileName[kTextSize];
    int IconNumber;  // 0 to kMaxIcons
    char TitleName[kTextSize];
    char Comment[kTextSize];
    bool LoopAnimation;  // read, not used

    // The record's field list.
    static const CRWStruct::SStruct s_oDescriptor;
};
