#include "QuibPlayer/CQW_ZActionGoToLabel.h"

#include <cstring>

#include "QuibPlayer/CQW_ZBinParser.h"
#include "QuibPlayer/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/CQW_ZFlashFile.h"

CQW_ZActionGoToLabel::CQW_ZActionGoToLabel(CQW_ZBinSpriteBookMark* timeline) : CQW_ZAction(timeline), m_szLabel() {}

void CQW_ZActionGoToLabel::SetLabel(const char* label) {
    m_szLabel[0] = '\0';
    if (label) std::strncat(m_szLabel, label, kLabelSize - 1);
}

int CQW_ZActionGoToLabel::DoAction(CQW_ZFlashFile* movie) {
    CQW_ZBinParser* parser = movie ? movie->GetParser() : nullptr;
    if (!parser) return 1;
    const int frame = parser->GetLabelFrame(m_szLabel, m_poTimeline);
    if (frame != -1) parser->GoToFrame(static_cast<unsigned int>(frame), m_poTimeline);
    // Show the frame: once, even on a stopped timeline, which stays as it was.
    if (m_poTimeline) {
        m_poTimeline->SetTime(1.0f / movie->GetFrameRate());
        const bool stopped = m_poTimeline->IsStopped();
        m_poTimeline->SetStop(false);
        parser->Parse(m_poTimeline);
        m_poTimeline->SetStop(stopped);
    } else {
        movie->SetFrameCountdown(0.0f);
        const bool stopped = parser->IsMainStopped();
        parser->SetMainStopped(false);
        const int shown = movie->Parse();
        // A movie closed at its end has no parser to put the flag back on.
        if (shown && movie->GetParser()) movie->GetParser()->SetMainStopped(stopped);
    }
    return 1;
}
