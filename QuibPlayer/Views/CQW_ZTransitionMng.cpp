/*
 * Collects requests to leave the current screen and carries out one of them. AddTransition has
 * each request decided, by the view first and by the state machine when the view leaves it open,
 * and keeps the accepted ones in slots. Frame later picks the highest priority and either sends
 * the movie to its exit label or calls Execute at once. Execute offers the transition to the view,
 * then to the state machine, and empties the slots. A pending exit blocks further choices until
 * Reset.
 */
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

const char kExitLabel[] = "FRM_NAV_EXIT";

}  // namespace

void CQW_ZTransitionMng::SQW_ZTransition::Set(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object) {
    // A null name becomes an empty one; strncpy writes no terminator when the name fills the
    // buffer, hence the next line.
    std::strncpy(szName, name ? name : "", kNameSize - 1);
    szName[kNameSize - 1] = '\0';
    ePriority = priority;
    poObject = object;
    bActive = 0;
    iDecision = eDECISION_ASK;
}

// Compares the prefix without regard to case and turns the number after it from one-based to
// zero-based: with prefix "Slot" and length 4, "slot3" gives 2. A name with no number there gives
// 255, since -1 is cut to a byte. On false, out is left untouched.
bool CQW_ZTransitionMng::SQW_ZTransition::IsIndexed(const char* prefix, int length, unsigned char* out) const {
    if (!prefix || length < 0 || strncasecmp(szName, prefix, static_cast<size_t>(length)) != 0) return false;
    if (out) {
        // The number stands after the prefix, inside the name.
        const size_t at = std::min(static_cast<size_t>(length), std::strlen(szName));
        *out = static_cast<unsigned char>(std::atoi(szName + at) - 1);
    }
    return true;
}

// Only the names count, ignoring case; AddTransition compares priority and object itself.
bool CQW_ZTransitionMng::SQW_ZTransition::operator==(const SQW_ZTransition* other) const {
    return other && strcasecmp(szName, other->szName) == 0;
}

CQW_ZTransitionMng::CQW_ZTransitionMng(CQW_ZFlashFile* movie, CFSMMachine* machine)
    : m_aSlots(), m_ucAccepted(0), m_poMachine(machine), m_bExitAnimations(1), m_poMovie(movie), m_iPendingExit(-1) {
    Reset();
}

void CQW_ZTransitionMng::Reset() {
    for (SQW_ZTransition& slot : m_aSlots) slot.Set(nullptr, static_cast<EQW_ZPriority>(0), nullptr);
    m_ucAccepted = 0;
    m_iPendingExit = -1;
}

const CQW_ZTransitionMng::SQW_ZTransition* CQW_ZTransitionMng::GetPendingExit() const {
    return m_iPendingExit >= 0 && m_iPendingExit < static_cast<s32>(kSlots) ? &m_aSlots[m_iPendingExit] : nullptr;
}

// Without a machine, a current state or a transition of that name, the request is refused. A
// transition that belongs to a superstate skips the exit animation, as do all when exit animations
// are off.
CQW_ZTransitionMng::EQW_ZDecision CQW_ZTransitionMng::StateMachineDecision(const char* name) const {
    CFSMState* state = m_poMachine ? m_poMachine->GetCurrentState(0) : nullptr;
    if (!state || !state->ExistTransition(name)) return eDECISION_REFUSED;
    if (state->IsSuperStateOfTransition(name) || !m_bExitAnimations) return eDECISION_NOW;
    return eDECISION_AFTER_EXIT;
}

void CQW_ZTransitionMng::AddTransition(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object) {
    if (!name) return;
    SQW_ZTransition request;
    request.Set(name, priority, object);
    unsigned int free = 0;
    // The scan stops at the first inactive slot, which takes the request; with every slot active
    // the request is dropped.
    for (; free < kSlots && m_aSlots[free].bActive; ++free) {
        const SQW_ZTransition& slot = m_aSlots[free];
        if (!(slot == &request) || slot.ePriority != priority) continue;
        // The same request again: from the same object, or first without an object and
        // now from the object that carries the transition's name.
        if (slot.poObject ? slot.poObject == object : object && strcasecmp(object->GetName(), slot.szName) == 0) {
            return;
        }
    }
    if (free == kSlots) return;
    SQW_ZTransition& slot = m_aSlots[free];
    slot = request;

    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    int decision = eDECISION_ASK;
    if (view) {
        // Marked active before the view is asked, so that a request the view adds while answering
        // cannot take this same slot.
        slot.bActive = 1;
        decision = view->TransitionRequest(&slot);
    }
    if (decision == eDECISION_ASK) decision = StateMachineDecision(slot.szName);
    if (view && decision == eDECISION_AFTER_EXIT) view->NotifyExitingView(&slot);
    if (decision == eDECISION_REFUSED) {
        slot.bActive = 0;
        return;
    }
    slot.bActive = 1;
    slot.iDecision = decision;
    if (CQW_ZNavigationMng* navigation = m_poMovie ? m_poMovie->GetNavigationMng() : nullptr) navigation->SetLocked(true);
    ++m_ucAccepted;
}

bool CQW_ZTransitionMng::IsOwnSoundPlaying() const {
    const CQW_ZSoundMng* sounds = m_poMovie ? m_poMovie->GetSoundMng() : nullptr;
    return sounds && sounds->IsOwnSoundPlaying();
}

void CQW_ZTransitionMng::ExitLabel(char* out, unsigned int size) const {
    const CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    if (view && view->GetIndex() > 0) {
        std::snprintf(out, size, "%s%d", kExitLabel, view->GetIndex());
    } else {
        std::snprintf(out, size, "%s", kExitLabel);
    }
}

void CQW_ZTransitionMng::Frame(float) {
    // Accepted requests wait while the movie's own sound plays, and nothing new is chosen once an
    // exit is pending.
    if (!m_ucAccepted || IsOwnSoundPlaying() || m_iPendingExit != -1) return;
    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    if (view && !view->CanMakeATransition()) return;

    unsigned int chosen = 0;
    s32 highest = 0;
    for (unsigned int i = 0; i < kSlots; ++i) {
        // The strict comparison lets the earlier slot win a tie: priorities 2, 5, 5 choose slot 1.
        if (m_aSlots[i].bActive && m_aSlots[i].ePriority > highest) {
            highest = m_aSlots[i].ePriority;
            chosen = i;
        }
    }

    if (m_aSlots[chosen].iDecision == eDECISION_AFTER_EXIT) {
        CQW_ZBinParser* parser = m_poMovie ? m_poMovie->GetParser() : nullptr;
        char label[SQW_ZTransition::kNameSize + 16];
        ExitLabel(label, sizeof label);
        const int frame = parser ? parser->GetLabelFrame(label, nullptr) : -1;
        // Without its exit label the movie has no exit to play, and might never reach its
        // end (a stopped timeline): the transition goes at once.
        if (frame != -1) {
            // The slots stay filled during the exit, so GetPendingExit can still give the chosen
            // transition; Execute is not called on this path.
            m_iPendingExit = static_cast<s32>(chosen);
            if (CQW_ZNavigationMng* navigation = m_poMovie->GetNavigationMng()) navigation->SetActive(false);
            parser->GoToFrame(static_cast<unsigned int>(frame), nullptr);
            return;
        }
    }
    Execute(m_aSlots[chosen]);
}

void CQW_ZTransitionMng::Execute(const SQW_ZTransition& transition) {
    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    // The state machine gets the event only when there is no view or the view declines the
    // transition; the navigation lock is lifted here only on that path.
    if (!view || !view->ExecuteTransition(&transition)) {
        if (m_poMachine) {
            const CQW_FSMTag::EEventPriority priority = transition.ePriority == ePRIORITY_STATE_MACHINE
                                                            ? CQW_FSMTag::eEVENT_PRIORITY_TOP
                                                            : CQW_FSMTag::eEVENT_PRIORITY_HIGH;
            m_poMachine->SetEvent(transition.szName, priority, 0);
            if (CQW_ZNavigationMng* navigation = m_poMovie ? m_poMovie->GetNavigationMng() : nullptr) {
                navigation->SetLocked(false);
            }
        }
    }
    // This comes last because the transition passed in may be one of the slots being cleared. The
    // requests that were not chosen are dropped with it.
    Reset();
}
