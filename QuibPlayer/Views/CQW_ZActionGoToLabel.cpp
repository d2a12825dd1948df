#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"

#include <cstring>

#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZActionGoToLabel::CQW_ZActionGoToLabel(CQW_ZBinSpriteBookMark* timeline) : CQW_ZAction(timeline), m_szLabel() {}

void CQW_ZActionGoToLabel::SetLabel(const char* label) {
    m_szLabel[0] = '\0';
    if (label) std::strncat(m_szLabel, label, kLabelSize - 1);
}

int CQW_ZActionGoToLabel::DoAction(CQW_ZFlashFile* movie) {
    CQW_ZBinParser* parser = movie ? movie->GetParser() : nullptr;
    if (!parser) return 1;
    const int frame = parser->GetLabelFrame(m_szLabel, m_poTimeline);
    // A label the timeline does not carry leaves the frame it shows where it is: showing
    // the frame without a jump would play the next one instead.
    if (frame == -1) return 1;
    JumpAndShow(movie, static_cast<unsigned int>(frame), FrameStep(movie));
    return 1;
}
