// The handler of the control tags: FrameLabel names the frame it stands in and lets the
// parser react to the label.
#pragma once
#include "QuibPlayer/CQW_ZBinBaseParserObj.h"

class CQW_ZBinControl : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinControl(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;
};
