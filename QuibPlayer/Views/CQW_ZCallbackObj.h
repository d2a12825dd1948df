// The face of a placed object that the game's views and widgets receive when the
// player offers them a named object: the placed object itself.
#pragma once
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

typedef CQW_ZPlacedObj CQW_ZCallbackObj;
