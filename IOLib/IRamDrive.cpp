#include "IOLib/IRamDrive.h"

IRamDrive::~IRamDrive() = default;
