/*
 * Clears the stopped flag on the sprite's bookmark or, without one, on the parser.
 */
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZActionPlay::DoAction(CQW_ZFlashFile* movie) {
    // The following action settles this timeline, so its flag is left alone.
    if (m_poNext && m_poNext->IsFollow() && m_poNext->GetTimeline() == m_poTimeline) return 1;
    if (m_poTimeline) {
        m_poTimeline->SetStop(false);
    } else if (movie && movie->GetParser()) {
        movie->GetParser()->SetMainStopped(false);
    }
    return 1;
}
