/*
 * Keeps each parameter table sorted by ascending key as records are inserted, which is what lets
 * Find locate a key by binary search.
 */
#include "Engine/Materials/CMaterialParamsInfo.h"

#include <algorithm>

namespace NOX {

namespace {

bool KeyLess(const SMaterialParamRecord& record, s32 key) { return record.iKey < key; }

}  // namespace

void CMaterialParamsInfo::Insert(Table& table, s32 key, s32 index) {
    SMaterialParamRecord* at = std::lower_bound(table.begin(), table.end(), key, KeyLess);
    if (at != table.end() && at->iKey == key) {
        at->iIndex = index;
        return;
    }
    // Kept as an index because push_back may move the storage and leave the pointer dangling. With
    // keys 2, 5, 9 and a new key 4 the position is 1: the record is appended at 3, then swapped
    // past 9 and 5.
    const long position = at - table.begin();
    table.push_back(SMaterialParamRecord{key, index});
    // Move the new record down to its place.
    for (long i = static_cast<long>(table.size()) - 1; i > position; --i) std::swap(table[i], table[i - 1]);
}

const SMaterialParamRecord* CMaterialParamsInfo::Find(const Table& table, s32 key) {
    const SMaterialParamRecord* at = std::lower_bound(table.begin(), table.end(), key, KeyLess);
    return at != table.end() && at->iKey == key ? at : nullptr;
}

}  // namespace NOX
