// The interface of every engine sound (two- and three-dimensional sounds, disc streams).
// Only what the sound factory needs of it so far: an engine object made by class id
// through the sound registry. The playing operations come with the audio library.
#pragma once
#include "Core/Object.h"

namespace NOX {

class ISound : public Object {};

}  // namespace NOX
