// The handler slot of embedded movies: movies of this player carry none, so it takes no tag.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinMovie : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinMovie(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
};
