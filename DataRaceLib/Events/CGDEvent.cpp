/*
 * Holds what leaves and inner nodes share: the name, the owner link, the competitor list and the
 * state flags. Completed and Skip both end in FinishAndTellOwner, which settles the flags and then
 * passes the news up the tree. Questions such as IsSelectable climb the same owner links until the
 * root answers.
 */
#include "DataRaceLib/Events/CGDEvent.h"

#include <cstring>

#include "DataRaceLib/Competitors/CGDCompetitor.h"
#include "DataRaceLib/Events/CGDComposedEvent.h"

void CGDEvent::SetName(const char* name) {
    if (!name) name = "";
    std::strncpy(m_szName, name, kNameSize - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set here; a
    // 25-character name keeps 19.
    m_szName[kNameSize - 1] = '\0';
}

const QWchar* CGDEvent::GetVisualName() const {
    static const QWchar kEmpty[1] = {0};
    return m_pwszVisualName ? m_pwszVisualName : kEmpty;
}

void* CGDEvent::GetManager() { return m_poOwner ? m_poOwner->GetManager() : nullptr; }

void CGDEvent::Init() {
    Reset();
    m_bSuccess = false;
}

void CGDEvent::Reset() {
    m_bStarted = false;
    m_bCompleted = false;
    m_bSkipped = false;
}

void CGDEvent::Skip() {
    m_bSkipped = true;
    FinishAndTellOwner();
}

bool CGDEvent::IsSelectable() { return m_poOwner ? m_poOwner->IsChildSelectable(this) : true; }

bool CGDEvent::AddCompetitor(CGDCompetitor* competitor, int index) {
    if (!competitor || m_iNumCompetitors >= kMaxCompetitors) return false;
    if (index < 0 || index > m_iNumCompetitors) index = m_iNumCompetitors;
    // Moves from the back so that nothing is overwritten: with three entries and index 1, entry 2
    // goes to 3, then 1 to 2.
    for (int i = m_iNumCompetitors; i > index; --i) m_apoCompetitors[i] = m_apoCompetitors[i - 1];
    m_apoCompetitors[index] = competitor;
    ++m_iNumCompetitors;
    return true;
}

CGDCompetitor* CGDEvent::GetCompetitor(int index) const {
    return index >= 0 && index < m_iNumCompetitors ? m_apoCompetitors[index] : nullptr;
}

CGDCompetitor* CGDEvent::GetHumanCompetitor(int n, bool) const {
    for (int i = 0; i < m_iNumCompetitors; ++i) {
        // n counts down on humans only.
        if (m_apoCompetitors[i]->IsHuman() && n-- == 0) return m_apoCompetitors[i];
    }
    return nullptr;
}

int CGDEvent::IndexOfCompetitor(const CGDCompetitor* competitor) const {
    for (int i = 0; i < m_iNumCompetitors; ++i) {
        if (m_apoCompetitors[i] == competitor) return i;
    }
    return -1;
}

void CGDEvent::Completed() { FinishAndTellOwner(); }

void CGDEvent::FinishAndTellOwner() {
    m_bSuccess = CheckSuccess();
    m_bStarted = false;
    // The flags must be set before the owner is told, since it checks IsCompleted on its children.
    m_bCompleted = true;
    if (m_poOwner) {
        CGDComposedEvent* owner = m_poOwner;
        owner->ChildIsCompleted(this);
        owner->DescendantIsCompleted(this);
    }
}
