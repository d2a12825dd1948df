// The gear items of "DATA\Items.xml", in file order. At most kCapacity items: further
// ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/TQW_RPG_Table.h"

class CQW_RPG_Random;

class CQW_RPG_DUX_Items : public TQW_RPG_Table<CQW_RPG_Item, 100> {
public:
    static const char* const kFile;  // "DATA\Items.xml"

    // Appends the file's items; false when the document cannot be loaded.
    bool LoadFromXML(const char* fileName);

    int GetNOfItems() const { return m_iCount; }
    // The item at that table position, null outside the table.
    CQW_RPG_Item* GetItemAt(int position) const { return At(position); }
    // The first item of that type and index, null when none.
    CQW_RPG_Item* GetItem(int type, int index) const;
    // The first item whose tag is tag, null when none.
    CQW_RPG_Item* FindByTag(const char* tag) const { return FindRecordByTag(tag); }
    // Number of items of the type.
    int GetNItem(int type) const;

    // One of the (at most) three items of the type that best match the level: the items
    // of exactly that level in table order, then those of the level below, and so on down
    // to level 1; the entry drawn as floor(min(entries, 3) x r). Null when no item of the
    // type has a level from 1 to level (nothing is drawn then).
    CQW_RPG_Item* GetSuitableItemForLevel(int type, int level, CQW_RPG_Random& random) const;
};
