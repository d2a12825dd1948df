// One tag of a movie's tag stream as the handlers receive it: its code, the length of
// its body and the body's first byte inside the movie's file image.
#pragma once
#include "Platform/Types.h"

struct SQW_ZTagHeader {
    u16 usCode;
    u32 uiLength;
    const u8* pBody;
};
