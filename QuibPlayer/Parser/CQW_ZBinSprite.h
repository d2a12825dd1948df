// The handler of DefineSprite: a sprite character over the tag stream that follows its
// id and frame count, inside the tag's body. The stream is not read now: each placed
// instance plays it through its own bookmark.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinSprite : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinSprite(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;
};
