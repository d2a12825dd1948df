// The handler of the movie font tags. The player's texture fonts stand in for the fonts
// a movie defines, so the tags are taken and nothing more.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinFont : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinFont(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;
};
