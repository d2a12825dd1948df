// A text block laid out once and shared by the placed objects of one edit text that show
// the very same string.
#pragma once
#include "QuibPlayer/CQW_ZGfxSemistaticText.h"

class CQW_ZGfxStaticText : public CQW_ZGfxSemistaticText {};
