// The handler of the tags that build a timeline's frames: ShowFrame ends a frame and
// sets the timeline's frame number.
#pragma once
#include "QuibPlayer/CQW_ZBinBaseParserObj.h"

class CQW_ZBinDisplayList : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinDisplayList(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;
};
