// The time the flow stamps a save slot with: the console clock as calendar time, the
// month counted from 1.
#pragma once
#include "Core/SCalendarTime.h"

namespace SaveClock {

NOX::SCalendarTime Now();

}  // namespace SaveClock
