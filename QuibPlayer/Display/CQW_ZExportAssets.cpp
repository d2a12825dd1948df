/*
 * Linear lookup of exported names, with the stored count capped at the array size.
 */
#include "QuibPlayer/Display/CQW_ZExportAssets.h"

const char* CQW_ZExportAssets::GetName(u16 id) const {
    const int count = usCount < kMaxAssets ? usCount : kMaxAssets;
    for (int i = 0; i < count; ++i) {
        if (asAssets[i].usId == id) return asAssets[i].szName;
    }
    return nullptr;
}
