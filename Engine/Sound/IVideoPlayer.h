// The interface of the engine's movie player. Only what the video factory needs of it so
// far: an engine object made by class id through the video registry. The playing
// operations come with the audio library's movie player.
#pragma once
#include "Core/Object.h"

namespace NOX {

class IVideoPlayer : public Object {};

}  // namespace NOX
