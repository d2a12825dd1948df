/*
 * Lends its own timeline to the referenced action and returns that action's result.
 */
#include "QuibPlayer/Views/CQW_ZActionReference.h"

int CQW_ZActionReference::DoAction(CQW_ZFlashFile* movie) {
    if (!m_poReferenced) return 1;
    m_poReferenced->SetTimeline(m_poTimeline);
    return m_poReferenced->DoAction(movie);
}
