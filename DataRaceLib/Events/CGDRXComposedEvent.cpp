/*
 * Shares race places among the manufacturers so that all get their turn. The rotation flag on each
 * manufacturer lives from race to race: it is set for everyone when the list starts and cleared
 * when one is taken. Loading a race takes humans first, then those still in rotation, then those
 * who have already raced, and last the fillers.
 */
#include "DataRaceLib/Events/CGDRXComposedEvent.h"

#include <cstdlib>

#include "DataRaceLib/Competitors/CGDManufacturer.h"

namespace {

// The rotation and fill flags belong to manufacturers; any other competitor counts as a
// non-filler always in rotation.
CGDManufacturer* AsManufacturer(CGDCompetitor* c) { return dynamic_cast<CGDManufacturer*>(c); }
bool IsFill(CGDCompetitor* c) {
    CGDManufacturer* m = AsManufacturer(c);
    return m && m->m_bFill;
}
bool InRotation(CGDCompetitor* c) {
    CGDManufacturer* m = AsManufacturer(c);
    return !m || m->m_bInRotation;
}
void SetRotation(CGDCompetitor* c, bool on) {
    if (CGDManufacturer* m = AsManufacturer(c)) m->m_bInRotation = on;
}

}  // namespace

void CGDRXComposedEvent::ChildAboutToStart(CGDEvent* child) {
    // Must come before BecomeStarted, which sets m_bStarted; afterwards the first race could not
    // be told from later ones.
    if (!m_bStarted) {
        for (int i = 0; i < m_iNumCompetitors; ++i) SetRotation(m_apoCompetitors[i], true);
    }
    BecomeStarted(child);
    ReloadChild(child);
}

void CGDRXComposedEvent::LoadCompetitorsToChild(CGDEvent* child) {
    const int count = m_iNumCompetitors;
    int slots = child->GetMaxCompetitorAllowed();
    if (count < slots) slots = count;
    LoadHumans(child, slots);
    int fill = 0, inRotation = 0, outOfRotation = 0;
    // These counts bound the random draws below: each loop runs only while a matching competitor
    // is left to find.
    for (int i = 0; i < count; ++i) {
        CGDCompetitor* c = m_apoCompetitors[i];
        if (c->m_iLoadState != CGDCompetitor::eLoad_None) continue;
        if (IsFill(c)) ++fill;
        else if (InRotation(c)) ++inRotation;
        else ++outOfRotation;
    }
    // Puts the competitor at the front of the child; a taken one leaves the rotation.
    auto take = [&](CGDCompetitor* c, bool leaveRotation) {
        if (child->AddCompetitor(c, 0)) {
            c->m_iLoadState = CGDCompetitor::eLoad_Taken;
            --slots;
            if (leaveRotation) SetRotation(c, false);
        } else {
            // A refused competitor uses no place and stays in rotation, but is not drawn again for
            // this race.
            c->m_iLoadState = CGDCompetitor::eLoad_Refused;
        }
    };
    while (inRotation > 0 && slots > 0) {
        CGDCompetitor* c = m_apoCompetitors[std::rand() % count];
        if (c->m_iLoadState != CGDCompetitor::eLoad_None || !InRotation(c) || IsFill(c)) continue;
        take(c, true);
        --inRotation;
    }
    if (slots <= 0) return;
    // Everyone not yet raced is taken: a new rotation begins for those left.
    for (int i = 0; i < count; ++i) {
        // With five manufacturers A to E and three places, race one may take A, B and C. Race two
        // takes D and E, puts A, B and C back in rotation and draws one of them. D and E stay out,
        // as they are already marked taken.
        if (m_apoCompetitors[i]->m_iLoadState == CGDCompetitor::eLoad_None) SetRotation(m_apoCompetitors[i], true);
    }
    while (outOfRotation > 0 && slots > 0) {
        CGDCompetitor* c = m_apoCompetitors[std::rand() % count];
        if (c->m_iLoadState != CGDCompetitor::eLoad_None || IsFill(c)) continue;
        take(c, true);
        --outOfRotation;
    }
    while (fill > 0 && slots > 0) {
        CGDCompetitor* c = m_apoCompetitors[std::rand() % count];
        if (c->m_iLoadState != CGDCompetitor::eLoad_None) continue;
        take(c, false);
        --fill;
    }
}
