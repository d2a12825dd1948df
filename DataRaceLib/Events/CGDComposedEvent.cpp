/*
 * Runs the inner nodes of the event tree: which leaf comes next, who takes part in it and what its
 * completion changes. A start climbs to the root first, and competitors are then handed down level
 * by level. A completion climbs too, first as ChildIsCompleted, which may complete this node, then
 * as DescendantIsCompleted, which picks the next leaf. The next, current and last event pointers
 * are shared by these steps and cleared by Reset.
 */
#include "DataRaceLib/Events/CGDComposedEvent.h"

#include <strings.h>

#include <cstdlib>

#include "DataRaceLib/Competitors/CGDCompetitor.h"

CGDComposedEvent::~CGDComposedEvent() {
    for (int i = 0; i < m_iNumEvents; ++i) m_apoEvents[i]->Release();
    m_iNumEvents = 0;
}

void CGDComposedEvent::Init() {
    for (int i = 0; i < m_iNumEvents; ++i) m_apoEvents[i]->Init();
    // Reset leaves the success flag alone, so it is cleared separately below.
    Reset();
    m_bSuccess = false;
}

void CGDComposedEvent::Reset() {
    m_poSelection = nullptr;
    m_poNextEvent = nullptr;
    m_poCurrentEvent = nullptr;
    m_poLastEvent = nullptr;
    for (int i = 0; i < m_iNumEvents; ++i) m_apoEvents[i]->Reset();
    m_bStarted = false;
    m_bCompleted = false;
    m_bSkipped = false;
}

CGDSingleEvent* CGDComposedEvent::FindSelectable(bool& ambiguous) {
    CGDSingleEvent* found = nullptr;
    for (int i = 0; i < m_iNumEvents; ++i) {
        bool childAmbiguous = false;
        CGDSingleEvent* leaf = m_apoEvents[i]->FindSelectable(childAmbiguous);
        // The search stops at the second leaf. With three children of which only the middle one
        // offers a leaf, that leaf is the answer.
        if (childAmbiguous || (leaf && found)) {
            ambiguous = true;
            return nullptr;
        }
        if (leaf) found = leaf;
    }
    ambiguous = false;
    return found;
}

bool CGDComposedEvent::CheckSuccess() {
    for (int i = 0; i < m_iNumEvents; ++i) {
        if (!m_apoEvents[i]->IsSuccess()) return false;
    }
    // A node without children counts as successful.
    return true;
}

bool CGDComposedEvent::AddEvent(CGDEvent* event) {
    if (!event || m_iNumEvents >= kMaxEvents) return false;
    // No reference is added: the caller's passes to this list and the destructor releases it.
    // After a refusal the caller still holds it.
    m_apoEvents[m_iNumEvents++] = event;
    event->SetOwner(this);
    return true;
}

CGDEvent* CGDComposedEvent::GetEvent(int index) const {
    return index >= 0 && index < m_iNumEvents ? m_apoEvents[index] : nullptr;
}

CGDEvent* CGDComposedEvent::GetEvent(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < m_iNumEvents; ++i) {
        if (strcasecmp(m_apoEvents[i]->GetName(), name) == 0) return m_apoEvents[i];
    }
    return nullptr;
}

int CGDComposedEvent::IndexOfEvent(const CGDEvent* event) const {
    for (int i = 0; i < m_iNumEvents; ++i) {
        if (m_apoEvents[i] == event) return i;
    }
    return -1;
}

void CGDComposedEvent::ChildIsCompleted(CGDEvent*) {
    for (int i = 0; i < m_iNumEvents; ++i) {
        if (!m_apoEvents[i]->IsCompleted()) return;
    }
    Completed();
}

void CGDComposedEvent::DescendantIsCompleted(CGDEvent* descendant) {
    if (m_poOwner) m_poOwner->DescendantIsCompleted(descendant);
    // Every ancestor hears of the completion, but only a node that has this leaf as its current
    // event moves on.
    if (descendant != m_poCurrentEvent) return;
    m_poLastEvent = m_poCurrentEvent;
    if (!m_bCompleted) m_poNextEvent = FindSelectable();
}

void CGDComposedEvent::BecomeStarted(CGDEvent*) {
    if (m_bStarted) return;
    // The owner loads this event's competitors during this call, so they are in place before this
    // event loads its own child. Once started, the event keeps them for its later children.
    if (m_poOwner) m_poOwner->ChildAboutToStart(this);
    m_bStarted = true;
    m_bCompleted = false;
}

void CGDComposedEvent::ReloadChild(CGDEvent* child) {
    child->RemoveAllCompetitor();
    LoadCompetitorsToChild(child);
}

void CGDComposedEvent::ChildAboutToStart(CGDEvent* child) {
    BecomeStarted(child);
    ReloadChild(child);
}

bool CGDComposedEvent::IsChildSelectable(CGDEvent*) { return IsSelectable(); }

int CGDComposedEvent::LoadHumans(CGDEvent* child, int& slots) {
    int taken = 0;
    for (int i = 0; i < m_iNumCompetitors; ++i) {
        CGDCompetitor* c = m_apoCompetitors[i];
        c->m_iLoadState = CGDCompetitor::eLoad_None;
        if (slots > 0 && c->IsHuman()) {
            child->AddCompetitor(c, -1);
            c->m_iLoadState = CGDCompetitor::eLoad_Taken;
            --slots;
            ++taken;
        }
    }
    return taken;
}

void CGDComposedEvent::LoadCompetitorsToChild(CGDEvent* child) {
    int slots = child->GetMaxCompetitorAllowed();
    int taken = LoadHumans(child, slots);
    // Draws at random until an unconsidered competitor turns up. Refused ones count in taken as
    // well, otherwise the loop could run on with nobody left to draw. With six competitors, one of
    // them human, and four places, the human is added first and three others are each inserted at
    // index 0, so the human ends at index 3.
    while (taken < m_iNumCompetitors && slots > 0) {
        CGDCompetitor* c = m_apoCompetitors[std::rand() % m_iNumCompetitors];
        if (c->m_iLoadState != CGDCompetitor::eLoad_None) continue;
        if (child->AddCompetitor(c, 0)) {
            c->m_iLoadState = CGDCompetitor::eLoad_Taken;
            --slots;
        } else {
            c->m_iLoadState = CGDCompetitor::eLoad_Refused;
        }
        ++taken;
    }
}

void CGDComposedEvent::SetSelection(CGDEvent* child) {
    m_poSelection = child;
    m_poNextEvent = child ? child->FindSelectable() : nullptr;
}

CGDSingleEvent* CGDComposedEvent::GetNextEvent() {
    if (!m_bCompleted && !m_poNextEvent) m_poNextEvent = FindSelectable();
    return m_poNextEvent;
}

void CGDComposedEvent::StartNextEvent() {
    CGDSingleEvent* next = m_poNextEvent;
    if (!next) return;
    // Both pointers must change before the call: a completion inside it is compared with the
    // current event and may set a new next event, which clearing afterwards would lose.
    m_poCurrentEvent = next;
    m_poNextEvent = nullptr;
    next->Start();
}

void CGDComposedEvent::SkipNextEvent() {
    CGDSingleEvent* next = m_poNextEvent;
    if (!next) return;
    m_poCurrentEvent = next;
    m_poNextEvent = nullptr;
    next->Skip();
}
