/*
 * Gives the base effect an Update that leaves both arguments unchanged.
 */
#include "Engine/AfterFXBase.h"

namespace NOX {

void AfterFXBase::Update(float&, float&) {}

}  // namespace NOX
