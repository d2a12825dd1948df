// A text block of one placed object, laid out again whenever its string changes.
#pragma once
#include "QuibPlayer/CQW_ZGfxText.h"

class CQW_ZGfxSemistaticText : public CQW_ZGfxText {};
