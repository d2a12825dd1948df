// The talents of "DATA\Talents.xml", in file order (a talent's id is its position in the
// file). At most kCapacity talents: further ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Talent.h"
#include "Main/Career/TQW_RPG_Table.h"

class CQW_RPG_DUX_Talents : public TQW_RPG_Table<CQW_RPG_Talent, 20> {
public:
    static const char* const kFile;  // "DATA\Talents.xml"

    // Appends the file's talents; false when the document cannot be loaded.
    bool LoadFromXML(const char* fileName);

    int GetNOfTalents() const { return m_iCount; }
    // The talent at that table position (its id), null outside the table.
    CQW_RPG_Talent* GetTalent(int id) const { return At(id); }
    // The id of the talent whose tag is tag, -1 when none.
    int FindByTag(const char* tag) const { return FindIdByTag(tag); }
};
