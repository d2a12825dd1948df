// What a sprite definition hands to each placed instance of the sprite: its frame count
// and its own tag stream, which lies inside the movie's file image and ends where the
// defining tag's body ends.
#pragma once
#include "Platform/Types.h"

struct SQW_ZSpriteDef {
    u16 usFrameCount;
    const u8* pFirstTag;
    const u8* pStreamEnd;
};
