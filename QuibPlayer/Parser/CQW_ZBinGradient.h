// The handler slot of gradients: movies of this player carry none, so it takes no tag.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinGradient : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinGradient(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
};
