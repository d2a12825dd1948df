// A text block of one placed object for a short string that changes every frame: each
// character is moved as a whole.
#pragma once
#include "QuibPlayer/CQW_ZGfxText.h"

class CQW_ZGfxDynamicText : public CQW_ZGfxText {};
