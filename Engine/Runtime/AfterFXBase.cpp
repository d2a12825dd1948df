/*
 * Gives post effects a default Update that leaves both time values unchanged.
 */
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

void AfterFXBase::Update(float&, float&) {}

}  // namespace NOX
