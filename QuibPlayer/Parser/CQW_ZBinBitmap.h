// The handler of DefineBits: a bitmap character whose pixels are a texture of the
// movie's graphics libraries, found by its id when the tag is read (so the libraries are
// loaded before the movie's first frame, and a DefineBits comes before the shapes that
// fill with it).
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinBitmap : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinBitmap(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    // Body: character id (16 bits), texture id (32), width and height (16 each).
    int Parse(const SQW_ZTagHeader* tag) override;
};
