/*
 * Sets the flag that Play clears, on the sprite's bookmark or, without one, on the parser; the
 * frame shown is not touched.
 */
#include "QuibPlayer/Views/CQW_ZActionStop.h"

#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZActionStop::DoAction(CQW_ZFlashFile* movie) {
    if (m_poTimeline) {
        m_poTimeline->SetStop(true);
    } else if (movie && movie->GetParser()) {
        movie->GetParser()->SetMainStopped(true);
    }
    return 1;
}
