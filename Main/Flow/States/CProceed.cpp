/*
 * Posts its one event on entry and does nothing else.
 */
#include "Main/Flow/States/CProceed.h"

void CQW_GDController::CProceed::OnEnter() { Post(this, "PROCEED"); }
