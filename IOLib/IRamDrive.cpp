/*
 * Supplies the RAM drive's destructors and a default lookup that grants no hold.
 */
#include "IOLib/IRamDrive.h"

IRamDrive::IHold::~IHold() = default;

IRamDrive::~IRamDrive() = default;

bool IRamDrive::HoldFileData(const char* name, const void** data, int* size, IHold** hold) {
    if (hold) *hold = nullptr;
    return FindFileData(name, data, size);
}
