// The shared description of a parameter-table material's parameters (INGMaterial): two
// tables of records sorted by ascending key. The value table maps a parameter semantic
// to the index of its first value in the material's values; the texture table maps a
// texture-slot key to an index into the material's textures. Reference-counted and
// shared by every material it describes.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

struct SMaterialParamRecord {
    s32 iKey;
    s32 iIndex;
};

class CMaterialParamsInfo : public Object {
public:
    typedef CGrowableArray<SMaterialParamRecord> Table;

    CMaterialParamsInfo() {}

    // Enters a record, keeping the table sorted (a key already there takes the new index).
    void AddValue(s32 semantic, s32 index) { Insert(m_Values, semantic, index); }
    void AddTexture(s32 key, s32 index) { Insert(m_Textures, key, index); }

    // The record of the key, or null (binary search).
    const SMaterialParamRecord* FindValue(s32 semantic) const { return Find(m_Values, semantic); }
    const SMaterialParamRecord* FindTexture(s32 key) const { return Find(m_Textures, key); }

private:
    static void Insert(Table& table, s32 key, s32 index);
    static const SMaterialParamRecord* Find(const Table& table, s32 key);

    Table m_Values;
    Table m_Textures;
};

}  // namespace NOX
