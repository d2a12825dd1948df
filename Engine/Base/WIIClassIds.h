// Class ids of the engine's platform classes that the runtime itself names.
#pragma once
#include "Platform/Types.h"

namespace NOX {

constexpr u32 kClassId_CWIIHomeMenu = 0xBABE154Fu;  // the HOME-menu system world

}  // namespace NOX
