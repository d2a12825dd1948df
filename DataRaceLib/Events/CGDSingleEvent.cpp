/*
 * Keeps the started, paused, completed and skipped states of one leaf and tells its owner, if it
 * has one, before the leaf starts or is skipped.
 */
#include "DataRaceLib/Events/CGDSingleEvent.h"

#include "DataRaceLib/Events/CGDComposedEvent.h"

void CGDSingleEvent::TellOwnerAboutToStart() {
    if (m_poOwner) m_poOwner->ChildAboutToStart(this);
}

void CGDSingleEvent::Start() {
    TellOwnerAboutToStart();
    m_bStarted = true;
    m_bCompleted = false;
}

void CGDSingleEvent::Restart() {
    // A leaf already started keeps its flags, a pause included.
    if (!m_bStarted) {
        m_bCompleted = false;
        m_bSkipped = false;
        m_bPaused = false;
        m_bStarted = true;
    }
}

void CGDSingleEvent::FreeResources() {
    if (m_bStarted) Autocomplete();
}

void CGDSingleEvent::Completed() {
    m_bPaused = false;
    CGDEvent::Completed();
}

void CGDSingleEvent::Skip() {
    m_bPaused = false;
    TellOwnerAboutToStart();
    m_bSkipped = true;
    FinishAndTellOwner();
}

CGDSingleEvent* CGDSingleEvent::FindSelectable(bool& ambiguous) {
    // A single leaf offers one candidate at most, so the choice cannot be ambiguous.
    ambiguous = false;
    return IsSelectable() ? this : nullptr;
}
