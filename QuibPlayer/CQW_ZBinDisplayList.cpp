#include "QuibPlayer/CQW_ZBinDisplayList.h"

#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/CQW_ZBinParser.h"

int CQW_ZBinDisplayList::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_SHOW_FRAME) return 0;
    // The body numbers the frame it ends; the counter keeps the low 16 bits. A body too
    // short for the number counts the frame on from the last.
    const u16 frame = tag->uiLength >= 4 ? static_cast<u16>(Host::LoadLE32(tag->pBody))
                                         : static_cast<u16>(m_poParser->GetTimelineFrame() + 1);
    m_poParser->SetTimelineFrame(frame);
    return 1;
}
