// Numbers read out of a numbered button's transition name: the slot of "BTN_pro3", the
// ghost of "BTN_ghost7", the key of "BTN_2_11". Names are compared without regard to
// the case of ASCII letters, and only numbers from 0 to 999 written without leading
// zeros are read.
#pragma once
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

namespace ZGUTILS {

constexpr int kLargest = 999;

// The smallest n from 0 to 999 such that the name begins with prefix followed by the
// digits of n ("BTN_pro12" with "BTN_pro" reads 1); 0 when none does.
int getRowFromName(const char* prefix, const CQW_ZTransitionMng::SQW_ZTransition* t);
// The n from 0 to 999 such that the name is prefix, the digits of row, separator and
// the digits of n ("BTN_3_11" with "BTN_", "_", 3 reads 11); 0 when none is.
int getColumnFromName(const char* prefix, const char* separator, int row,
                      const CQW_ZTransitionMng::SQW_ZTransition* t);
// Whether the name is exactly prefix, row, separator, column: tells a real column 0 from
// a name that carries none.
bool IsCellName(const char* prefix, const char* separator, int row, int column,
                const CQW_ZTransitionMng::SQW_ZTransition* t);

}  // namespace ZGUTILS
