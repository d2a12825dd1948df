#include "QuibPlayer/Views/CQW_ZAction.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZAction* CQW_ZAction::Release(const CQW_ZFlashFile* movie) {
    CQW_ZAction* next = m_poNext;
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    if (!pools) pools = CQW_ZAllocator::s_poAllocator;
    // Pool actions go back to their slot, the others to the engine allocator.
    if (pools && pools->ReleaseAction(this)) return next;
    CQW_ZAction* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
    return next;
}

int CQW_ZAction::TimelineFrame(const CQW_ZFlashFile* movie) const {
    if (m_poTimeline) return m_poTimeline->GetFrame();
    const CQW_ZBinParser* parser = movie ? movie->GetParser() : nullptr;
    return parser ? parser->GetMainFrame() : 0;
}

int CQW_ZAction::TimelineFrameCount(const CQW_ZFlashFile* movie) const {
    if (m_poTimeline) {
        const SQW_ZSpriteDef* definition = m_poTimeline->GetDefinition();
        return definition ? definition->usFrameCount : 0;
    }
    return movie ? static_cast<int>(movie->GetFrameCount()) : 0;
}

float CQW_ZAction::FrameStep(const CQW_ZFlashFile* movie) {
    // An open movie's rate is a positive number (the parser refuses any other).
    const float rate = movie ? movie->GetFrameRate() : 0.0f;
    return rate > 0.0f ? 1.0f / rate : 0.0f;
}

bool CQW_ZAction::JumpAndShow(CQW_ZFlashFile* movie, unsigned int frame, float spriteTime) const {
    CQW_ZBinParser* parser = movie ? movie->GetParser() : nullptr;
    if (!parser) return true;
    // The jump plays the timeline (a rewind even rebuilds its bookmark): whether it was
    // stopped is taken first.
    if (m_poTimeline) {
        const bool stopped = m_poTimeline->IsStopped();
        parser->GoToFrame(frame, m_poTimeline);
        m_poTimeline->SetTime(spriteTime);
        m_poTimeline->SetStop(false);
        parser->Parse(m_poTimeline);
        m_poTimeline->SetStop(stopped);
        return true;
    }
    const bool stopped = parser->IsMainStopped();
    parser->GoToFrame(frame, nullptr);
    movie->SetFrameCountdown(0.0f);
    parser->SetMainStopped(false);
    // At the end of the main timeline the movie may close: outside its own frame that
    // destroys it, parser and all.
    if (!movie->Parse()) return false;
    parser->SetMainStopped(stopped);
    return true;
}
