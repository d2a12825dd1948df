// Values the menu player shares with every screen of the game.
#pragma once
#include "GenericLib/QWChar.h"

namespace QUIB {

// "#UNDEF#": what every failed text lookup answers. Callers test for failure by comparing
// pointers with it; a dictionary text that merely reads "#UNDEF#" is no failure.
extern const QWchar* const UNDEFINED_TEXT;

}  // namespace QUIB
