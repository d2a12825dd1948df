// The cars of "DATA\Cars.xml", in file order: a car's id is its position in the file.
// At most kCapacity cars: further ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/TQW_RPG_Table.h"

class CQW_RPG_DUX_Cars : public TQW_RPG_Table<CQW_RPG_Car, 40> {
public:
    static const char* const kFile;  // "DATA\Cars.xml"

    // Appends the file's cars; false when the document cannot be loaded (nothing changes).
    bool LoadFromXML(const char* fileName);

    int GetNOfCars() const { return m_iCount; }
    // The car at that table position, null outside the table.
    CQW_RPG_Car* GetCarOfType(int id) const { return At(id); }
    // The id of the car whose tag is tag, -1 when none.
    int FindByTag(const char* tag) const { return FindIdByTag(tag); }
};
