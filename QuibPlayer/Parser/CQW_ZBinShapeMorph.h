// The handler slot of shape morphs: movies of this player carry none, so it takes no tag.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinShapeMorph : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinShapeMorph(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
};
