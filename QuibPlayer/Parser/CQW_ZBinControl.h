// The handler of the control tags: FrameLabel names the frame it stands in and lets the
// parser react to the label; SetBackgroundColor paints the movie's background quad;
// ExportAssets names characters for the placements that show them.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZBinControl : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinControl(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    // Each entry's name (at most 23 characters kept) under its character, or under the
    // one character that a one-frame sprite only wraps; the first export of an id wins,
    // and the table keeps 128.
    void ExportAssets(const SQW_ZTagHeader* tag);

private:
    // The character that a one-frame sprite does nothing but place, or 0.
    static u16 WrappedCharacter(const u8* first, const u8* end);
};
