// The trophies of "DATA\Trophies.xml", in file order (a trophy's id is its position in
// the file). At most kCapacity trophies: further ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/TQW_RPG_Table.h"

struct CQW_RPG_Trophy {
    int32_t iId = 0;
    char szName[50] = {};
    char szTag[50] = {};
};

class CQW_RPG_Trophies : public TQW_RPG_Table<CQW_RPG_Trophy, 100> {
public:
    static const char* const kFile;  // "DATA\Trophies.xml"

    // Appends the file's trophies; false when the document cannot be loaded.
    bool LoadFromXML(const char* fileName);

    int GetNOfTrophies() const { return m_iCount; }
    CQW_RPG_Trophy* GetTrophy(int id) const { return At(id); }
    // The id of the trophy whose tag is tag, -1 when none.
    int FindByTag(const char* tag) const { return FindIdByTag(tag); }
};
