#include "QuibPlayer/CQW_ZBinControl.h"

#include "QuibPlayer/CQW_ZBinParser.h"

int CQW_ZBinControl::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_FRAME_LABEL) return 0;
    const u8* cursor = tag->pBody;
    // A label that does not end inside its tag names nothing.
    if (const char* label = ReadString(&cursor)) m_poParser->FrameLabel(label);
    return 1;
}
