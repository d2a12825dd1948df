// The names a movie exports for its characters (ExportAssets tags): at most 128 pairs of
// a character id and a name of at most 23 characters.
#pragma once
#include "Platform/Types.h"

struct CQW_ZExportAssets {
    static constexpr int kMaxAssets = 128;
    static constexpr int kNameSize = 24;

    struct SAsset {
        u16 usId;
        char szName[kNameSize];
    };

    u16 usCount;
    SAsset asAssets[kMaxAssets];

    // The exported name of that character id (the first of the count entries), or null.
    const char* GetName(u16 id) const;
};
