/*
 * Gives an empty class's virtual destructor its body; it releases nothing.
 */
#include "Main/Backgrounds/CQW_Background3DAnim.h"

namespace NOX {

CQW_Background3DAnim::~CQW_Background3DAnim() {}

}  // namespace NOX
