/*
 * Moves the focus among one movie's buttons and turns pad commands into presses. Frame drives it:
 * it files the pad requests, sees to it that a focusable button has the focus, then runs the input
 * manager's messages in order, each starting from the focus the previous one left. The buttons
 * form a doubly linked list whose links are stored in the buttons themselves, and the searches,
 * the default choice and the name lookups walk it. A focus lost between frames is chosen again by
 * ResetFocus, helped by a restore point; one lost to a jump is found through a path saved
 * beforehand.
 */
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"

#include <strings.h>

#include <algorithm>

#include "Engine/Input/CInputManager.h"
#include "QuibPlayer/Config/CQW_ZPadLayoutMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZView.h"

CQW_ZNavigationMng::CQW_ZNavigationMng(CQW_ZInputMng* input, CQW_ZFlashFile* movie)
    : m_poFirst(nullptr), m_poInput(input), m_poMovie(movie), m_poFocus(nullptr), m_bFocusSeen(0),
      m_bRestorePending(0), m_vRestorePoint(0.0f, 0.0f), m_ausPathDepth(), m_ausPathId(), m_usPathCount(0),
      m_bPathOverflow(0), m_bActive(1), m_bLocked(0), m_bFocusWait(0), m_bWrapAround(0), m_asPads(),
      m_bCustomPads(0), m_iMessageLayout(-1), m_iMessageArea(0), m_pfnDisableCheck(&DefaultDisableCheck),
      m_pfnDirtyAround(&DefaultDirtyAround), m_pfnSearch(&NavObjSearchFunct) {
    // Must follow the initialisers, since it asks m_poInput which pads are the default ones.
    UseDefaultPads();
}

// The links are overwritten without unlinking, so the object must not be in a list already.
// ResetFocus and PressNamed take the first match, so the order of the calls decides which button
// wins.
void CQW_ZNavigationMng::AddNavigationObj(CQW_ZNavigationObj* object) {
    object->m_poListOwner = this;
    object->m_poNextNav = nullptr;
    CQW_ZNavigationObj* last = m_poFirst;
    while (last && last->m_poNextNav) last = last->m_poNextNav;
    object->m_poPrevNav = last;
    if (last) {
        last->m_poNextNav = object;
    } else {
        m_poFirst = object;
    }
}

// An object owned by another list, or by none, is left alone, so a second call does nothing.
void CQW_ZNavigationMng::RemoveNavigationObj(CQW_ZNavigationObj* object) {
    if (object->m_poListOwner != this) return;
    if (object->m_poPrevNav) {
        object->m_poPrevNav->m_poNextNav = object->m_poNextNav;
    } else if (m_poFirst == object) {
        m_poFirst = object->m_poNextNav;
    }
    if (object->m_poNextNav) object->m_poNextNav->m_poPrevNav = object->m_poPrevNav;
    object->m_poPrevNav = nullptr;
    object->m_poNextNav = nullptr;
    object->m_poListOwner = nullptr;
    if (m_poFocus == object) m_poFocus = nullptr;
}

// The caches hold bare pointers, so this must run before the object's slot is used again. The
// dirty flag makes GetNeighbourObj search anew; a null entry without it would mean that there is
// no neighbour that way.
void CQW_ZNavigationMng::ForgetInCaches(const CQW_ZNavigationObj* object) {
    for (CQW_ZNavigationObj* o = m_poFirst; o; o = o->m_poNextNav) {
        for (CQW_ZNavigationObj::SNeighbour& n : o->m_asNeighbours) {
            if (n.poObj == object) {
                n.poObj = nullptr;
                n.bDirty = 1;
            }
        }
    }
}

// The former focus keeps its state here; its own Frame turns it back to normal once GetFocus
// returns another object. m_poFocus is set first, so a ButtonHasFocus callback already sees the
// new focus.
void CQW_ZNavigationMng::SetObjWithFocus(CQW_ZNavigationObj* object) {
    m_poFocus = object;
    if (object) object->SetState(eBUTTON_FOCUSED);
}

void CQW_ZNavigationMng::SetRestorePoint(const NOX::GVector2& point) {
    m_vRestorePoint = point;
    m_bRestorePending = 1;
}

void CQW_ZNavigationMng::ForgetFocus() {
    m_poFocus = nullptr;
    m_bFocusSeen = 0;
    m_bRestorePending = 0;
}

void CQW_ZNavigationMng::ResetFocus() {
    if (m_poFocus) m_poFocus->SetState(eBUTTON_NORMAL);
    CQW_ZNavigationObj* found = nullptr;
    if (m_bRestorePending) {
        for (CQW_ZNavigationObj* o = m_poFirst; o && !found; o = o->m_poNextNav) {
            CQW_ZCharacter* c = o->GetCharacter();
            if (c && o->IsFocusable() && c->IsPointInside(o, m_vRestorePoint)) found = o;
        }
        // The point is used up even when nothing focusable lies under it, so a later choice does
        // not return to an old place.
        m_bRestorePending = 0;
    }
    for (CQW_ZNavigationObj* o = m_poFirst; o && !found; o = o->m_poNextNav)
        if (o->m_iDefault == 0) found = o;
    // Only the first default button counts: when it cannot take the focus, the first focusable
    // object gets it, not a second default.
    if (found && !found->IsFocusable()) found = nullptr;
    for (CQW_ZNavigationObj* o = m_poFirst; o && !found; o = o->m_poNextNav)
        if (o->IsFocusable()) found = o;
    SetObjWithFocus(found);
}

// The first object with either name ends the search, even when it is hidden or disabled and so is
// not pressed. A button pressed here without having the focus goes from pressed to focused and
// then to normal in its own Frame.
void CQW_ZNavigationMng::PressNamed(const char* name, const char* other) {
    for (CQW_ZNavigationObj* o = m_poFirst; o; o = o->m_poNextNav) {
        const char* n = o->GetName();
        if (!n || (strcasecmp(n, name) != 0 && !(other && strcasecmp(n, other) == 0))) continue;
        if (o->IsVisible() && o->IsEnabled()) o->SetState(eBUTTON_PRESSED);
        return;
    }
}

void CQW_ZNavigationMng::Frame() {
    NotifyPad();
    if (m_poFocus) m_bFocusSeen = 1;
    const bool blocked = !m_bActive || m_bLocked;
    // With no focus, a held movie stops here, as does a blocked one that was told to wait.
    // Otherwise a blocked movie still gets a valid focus below and only its input is skipped.
    if (!m_poFocus && (m_bHold || (blocked && m_bFocusWait))) return;
    if (!m_poFocus || !m_poFocus->IsFocusable()) ResetFocus();
    if (blocked || !m_poInput) return;
    const u32 count = m_poInput->GetMessageCount();
    const SInputMessage* messages = m_poInput->GetMessages();
    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    for (u32 i = 0; i < count; ++i) {
        const SInputMessage& m = messages[i];
        // Repeats are not told apart from first presses, so a held direction keeps moving the
        // focus.
        if (m.released || !IsPadEnabled(m.pad)) continue;
        if (view && !view->CommandFilter(&m)) continue;
        CQW_ZNavigationObj::EDirection direction = CQW_ZNavigationObj::eDIRECTIONS;
        switch (m.command) {
        case CQW_ZInputMng::eCMD_POV_UP: case CQW_ZInputMng::eCMD_JOY1_UP: direction = CQW_ZNavigationObj::eUP; break;
        case CQW_ZInputMng::eCMD_POV_DOWN: case CQW_ZInputMng::eCMD_JOY1_DOWN: direction = CQW_ZNavigationObj::eDOWN; break;
        case CQW_ZInputMng::eCMD_POV_LEFT: case CQW_ZInputMng::eCMD_JOY1_LEFT: direction = CQW_ZNavigationObj::eLEFT; break;
        case CQW_ZInputMng::eCMD_POV_RIGHT: case CQW_ZInputMng::eCMD_JOY1_RIGHT: direction = CQW_ZNavigationObj::eRIGHT; break;
        case CQW_ZInputMng::eCMD_OK:
            if (m_poFocus) {
                m_poFocus->SetState(eBUTTON_PRESSED);
            } else {
                PressNamed("PCBTN_OK", "PCBTN_CONFIRM");
            }
            break;
        case CQW_ZInputMng::eCMD_CANCEL: case CQW_ZInputMng::eCMD_BACK: PressNamed("PCBTN_BACK"); break;
        case CQW_ZInputMng::eCMD_BUTTON1: PressNamed("PCBTN_EXTRA1"); break;
        case CQW_ZInputMng::eCMD_BUTTON2: PressNamed("PCBTN_EXTRA2"); break;
        default: break;
        }
        if (direction == CQW_ZNavigationObj::eDIRECTIONS || !m_poFocus) continue;
        CQW_ZNavigationObj* next = m_poFocus->GetNeighbourObj(direction);
        if (!next) continue;
        // m_poFocus changes last, so a callback run by either SetState still gets the old button
        // from GetFocus.
        m_poFocus->SetState(eBUTTON_NORMAL);
        next->SetState(eBUTTON_FOCUSED);
        m_poFocus = next;
    }
}

// Null leaves the movie without a focus; the next Frame that is free to choose one does so through
// ResetFocus, which tries the restore point first.
CQW_ZNavigationObj* CQW_ZNavigationMng::DefaultDisableCheck(CQW_ZNavigationObj*, CQW_ZNavigationMng*) {
    return nullptr;
}

// Buttons around the object may have cached a neighbour beyond it. With A, B and C in a row and B
// disabled, A's right neighbour is C; when B is enabled again, the searches from B find A and C
// and make both search anew. The default search is used here even when SetSearchFunct has
// installed another.
void CQW_ZNavigationMng::DefaultDirtyAround(CQW_ZNavigationObj* obj, CQW_ZNavigationMng* navigation) {
    for (int d = eSEARCH_UP; d <= eSEARCH_RIGHT; ++d) {
        if (CQW_ZNavigationObj* o = NavObjSearchFunct(obj, d, navigation)) o->SetNavInfoDirty();
    }
}

CQW_ZNavigationObj* CQW_ZNavigationMng::NavObjSearchFunct(CQW_ZNavigationObj* from, int direction,
                                                         CQW_ZNavigationMng* navigation) {
    CQW_ZCharacter* character = from ? from->GetCharacter() : nullptr;
    if (!character || !navigation) return nullptr;
    NOX::GVector2 middle(0.0f, 0.0f);
    character->GetMiddlePoint(from, &middle);
    // The side rays run 5 movie units either side of the middle (5 of the logical screen's
    // units, the positions here being in those units already). A middle ray that passes
    // through the gap between two buttons, as between the keys of rows laid half a key
    // apart, leaves the button beside the gap to a side ray.
    constexpr float kSpacing = 5.0f;
    NOX::GVector2 d(0.0f, 0.0f), s(0.0f, 0.0f);
    switch (direction) {
    case eSEARCH_UP: d = NOX::GVector2(0.0f, -1.0f); s = NOX::GVector2(kSpacing, 0.0f); break;
    case eSEARCH_DOWN: d = NOX::GVector2(0.0f, 1.0f); s = NOX::GVector2(kSpacing, 0.0f); break;
    case eSEARCH_LEFT: d = NOX::GVector2(-1.0f, 0.0f); s = NOX::GVector2(0.0f, kSpacing); break;
    case eSEARCH_RIGHT: d = NOX::GVector2(1.0f, 0.0f); s = NOX::GVector2(0.0f, kSpacing); break;
    default: return nullptr;
    }
    // To the right from a middle of (100, 50), the rays start at (100, 45), (100, 50) and (100,
    // 55); up and down shift x instead.
    const NOX::GVector2 origins[3] = {NOX::GVector2(middle.x - s.x, middle.y - s.y), middle,
                                      NOX::GVector2(middle.x + s.x, middle.y + s.y)};
    CQW_ZNavigationObj* best = nullptr;
    float bestDistance = 0.0f;
    // Nearest hit along d; with wrap-around and no hit, the farthest the other way.
    for (int pass = 0; pass < 2 && !best; ++pass) {
        // With buttons at x 10, 60 and 110 in one row, a move right from 110 hits nothing; the
        // second pass looks left and takes the farthest, 10, so the focus wraps to the row's other
        // end.
        if (pass == 1) {
            if (!navigation->m_bWrapAround) break;
            d = NOX::GVector2(-d.x, -d.y);
        }
        for (CQW_ZNavigationObj* o = navigation->m_poFirst; o; o = o->m_poNextNav) {
            CQW_ZCharacter* c = o->GetCharacter();
            if (o == from || !c || !o->IsFocusable()) continue;
            for (const NOX::GVector2& origin : origins) {
                NOX::GVector2 hit(0.0f, 0.0f);
                if (!c->Intersection(o, origin, d, &hit)) continue;
                const float dx = hit.x - origins[0].x, dy = hit.y - origins[0].y;
                // Only the order of the distances matters, so the square root is left out. On a
                // tie the earlier hit stays.
                const float distance = dx * dx + dy * dy;
                if (!best || (pass == 0 ? distance < bestDistance : distance > bestDistance)) {
                    best = o;
                    bestDistance = distance;
                }
            }
        }
    }
    return best;
}

// Entry 0 is the focused object and the last entry its top-level ancestor. An object with nine
// ancestors fills the ten entries; with ten ancestors the path overflows. The count is stored only
// at the end, so an abandoned path leaves it at 0.
void CQW_ZNavigationMng::SaveFocusInfo() {
    m_usPathCount = 0;
    m_bPathOverflow = 0;
    u16 count = 0;
    for (CQW_ZPlacedObj* o = m_poFocus; o; o = o->GetParent()) {
        // A deeper path than the record holds is not saved: the jump then chooses the
        // focus afresh.
        if (count == kMaxFocusPath) {
            m_bPathOverflow = 1;
            return;
        }
        m_ausPathDepth[count] = o->GetDepth();
        m_ausPathId[count] = o->GetCharacterID();
        ++count;
    }
    m_usPathCount = count;
}

// The record serves once: the count or the overflow flag is cleared before the search, whatever
// the result. After an overflow a focus is chosen, yet the result is false.
bool CQW_ZNavigationMng::RestoreFocusInfo() {
    if (m_bPathOverflow) {
        m_bPathOverflow = 0;
        ResetFocus();
        return false;
    }
    if (m_usPathCount == 0) return false;
    const u16 count = m_usPathCount;
    m_usPathCount = 0;
    CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr;
    CQW_ZPlacedObj* level = list ? list->GetFirstObj() : nullptr;
    CQW_ZPlacedObj* found = nullptr;
    // Goes from the top level down, matching depths among the siblings of each level. The ids of
    // the ancestors are not compared, only that of the object finally reached.
    for (int i = count - 1; i >= 0; --i) {
        found = nullptr;
        for (CQW_ZPlacedObj* o = level; o; o = o->GetNext()) {
            if (o->GetDepth() == m_ausPathDepth[i]) {
                found = o;
                break;
            }
        }
        if (!found) return false;
        level = found->GetFirstChild();
    }
    if (!found || found->GetCharacterID() != m_ausPathId[0]) return false;
    // Only navigation objects are ever saved as the focus; the id check above confirms
    // the same kind of object stands there.
    CQW_ZNavigationObj* nav = nullptr;
    for (CQW_ZNavigationObj* o = m_poFirst; o; o = o->m_poNextNav)
        if (o == found) nav = o;
    if (!nav) return false;
    if (nav->IsEnabled()) {
        m_poFocus = nav;
    } else {
        if (CQW_ZCharacter* c = nav->GetCharacter()) {
            NOX::GVector2 middle(0.0f, 0.0f);
            c->GetMiddlePoint(nav, &middle);
            SetRestorePoint(middle);
        }
        // Cleared first, so that ResetFocus does not set the former focus to normal.
        m_poFocus = nullptr;
        ResetFocus();
    }
    if (m_poFocus) {
        // The fields are written directly because SetState would run ButtonHasFocus for a button
        // that, to the player, had the focus all along.
        m_poFocus->m_eState = eBUTTON_FOCUSED;
        m_poFocus->m_ePrevState = eBUTTON_FOCUSED;
        m_poFocus->m_bChanged = 1;
    }
    return true;
}

void CQW_ZNavigationMng::SetDisabledAllPads() {
    m_bCustomPads = 1;
    for (SPad& p : m_asPads) p.bEnabled = 0;
}

void CQW_ZNavigationMng::SetEnabledOnlyPad(int pad) {
    m_bCustomPads = 1;
    for (int i = 0; i < kPads; ++i) m_asPads[i].bEnabled = i == pad ? 1 : 0;
}

// The first change away from the default pads replaces the whole mask: enabling pad 2 leaves pad 2
// alone, and disabling pad 2 disables all four. Once the pads are custom, only the given pad
// changes. SetPadNeeded works the same way and shares the flag, so calling either one first
// affects how the other behaves.
void CQW_ZNavigationMng::SetPadEnabled(int pad, bool enabled) {
    if (pad < 0 || pad >= kPads) return;
    if (m_bCustomPads) {
        m_asPads[pad].bEnabled = enabled ? 1 : 0;
    } else if (enabled) {
        SetEnabledOnlyPad(pad);
    } else {
        SetDisabledAllPads();
    }
}

void CQW_ZNavigationMng::SetNoNeededPads() {
    m_bCustomPads = 1;
    for (SPad& p : m_asPads) p.bNeeded = 0;
}

void CQW_ZNavigationMng::SetNeededOnlyPad(int pad) {
    m_bCustomPads = 1;
    for (int i = 0; i < kPads; ++i) m_asPads[i].bNeeded = i == pad ? 1 : 0;
}

void CQW_ZNavigationMng::SetPadNeeded(int pad, bool needed) {
    if (pad < 0 || pad >= kPads) return;
    if (m_bCustomPads) {
        m_asPads[pad].bNeeded = needed ? 1 : 0;
    } else if (needed) {
        SetNeededOnlyPad(pad);
    } else {
        SetNoNeededPads();
    }
}

// No pad is needed by default, so NotifyPad is content with one connected pad among the enabled
// ones.
void CQW_ZNavigationMng::UseDefaultPads() {
    m_bCustomPads = 0;
    for (int i = 0; i < kPads; ++i) {
        m_asPads[i].bNeeded = 0;
        m_asPads[i].bEnabled = m_poInput ? (m_poInput->IsDefaultPad(i) ? 1 : 0) : CQW_ZPlayerCfg::s_asDefZPad[i];
    }
}

bool CQW_ZNavigationMng::PadConnected(int pad) const {
    // The engine's input manager knows; the input manager's own source never exists.
    return m_poInput && m_poInput->IsPadConnected(pad);
}

// A needed pad does not count as the other one: with pad 0 needed and connected and no other pad
// enabled, the result is false.
bool CQW_ZNavigationMng::IsPadConnectionOK() const {
    bool other = false;
    for (int pad = 0; pad < kPads; ++pad) {
        if (m_asPads[pad].bNeeded) {
            if (!PadConnected(pad)) return false;
        } else if (m_asPads[pad].bEnabled && PadConnected(pad)) {
            other = true;
        }
    }
    return other;
}

void CQW_ZNavigationMng::NotifyPad() {
    if (!m_poInput) return;
    // While the input manager is not ready, only a movie that has not yet played a frame goes on
    // to file a request.
    if (!m_poInput->IsReady() && !(m_poMovie && m_poMovie->GetFramesPlayed() == 0)) return;
    int missing = 0, noted = -1;
    bool anyNeeded = false;
    for (int pad = 0; pad < kPads; ++pad) {
        if (!m_asPads[pad].bNeeded) continue;
        anyNeeded = true;
        // Only the lowest missing needed pad is noted, so this loop leaves the count at 0 or 1.
        if (!missing && !PadConnected(pad)) {
            missing = 1;
            noted = pad;
        }
    }
    // Reached when no needed pad is missing. One connected pad among the other enabled ones is
    // enough and resets the count. With pads 0 to 3 enabled, none needed and none connected, the
    // count is 4 and any pad is asked for; with pad 2 alone enabled it is 1 and pad 2 is asked for
    // by number.
    if (!missing) {
        for (int pad = 0; pad < kPads; ++pad) {
            if (!m_asPads[pad].bEnabled || m_asPads[pad].bNeeded) continue;
            if (PadConnected(pad)) {
                missing = 0;
                break;
            }
            ++missing;
            noted = pad;
        }
    }
    if (missing == 0) return;
    InitNotification();
    if (missing == 1) {
        // The request names its own pad: the message shows that pad's number.
        CQW_ZInputMng::SPadRequest& r = m_poInput->GetRequest(CQW_ZInputMng::eMSG_SINGLE_PAD0 + noted);
        // A single-pad request already filed keeps its layout and area; the shared kinds below are
        // overwritten by the latest caller.
        if (!r.bActive) {
            r.bActive = 1;
            r.iLayoutId = m_iMessageLayout;
            r.iAreaIndex = m_iMessageArea;
            r.cPad = static_cast<s8>(noted);
        }
    } else {
        CQW_ZInputMng::SPadRequest& r =
            m_poInput->GetRequest(anyNeeded ? CQW_ZInputMng::eMSG_ANOTHER_PAD : CQW_ZInputMng::eMSG_ANY_PAD);
        r.bActive = 1;
        r.iLayoutId = m_iMessageLayout;
        r.iAreaIndex = m_iMessageArea;
        r.cPad = -1;
    }
    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    if (view && CQW_ZPlayerCfg::s_bPadNotificationEnabled) view->NotifyDisconnectedInput();
}

bool CQW_ZNavigationMng::InitNotification() {
    // The choice is made once and kept, so a later change of the movie's offset or size does not
    // move the message.
    if (m_iMessageLayout != -1) return true;
    const CQW_ZPadLayoutMng* layouts = CQW_ZPlayerCfg::s_poPadLayoutMng;
    CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr;
    if (!layouts || !list) return false;
    const float mx = list->GetOffsetX(), my = list->GetOffsetY();
    const float mw = list->GetStageWidth(), mh = list->GetStageHeight();
    bool chosen = false;
    float bestOverlap = 0.0f, bestRatio = 0.0f;
    for (int l = layouts->m_iCount - 1; l >= 0; --l) {
        const CQW_ZPadLayoutMng::SLayout& layout = layouts->m_pLayouts[l];
        for (int a = layout.iAreaCount - 1; a >= 0; --a) {
            const CQW_ZPadLayoutMng::SArea& area = layout.pAreas[a];
            float overlap = 0.0f;
            const float left = std::max(area.fPosX, mx), right = std::min(area.fPosX + area.fSizeX, mx + mw);
            const float top = std::max(area.fPosY, my), bottom = std::min(area.fPosY + area.fSizeY, my + mh);
            if (right > left && bottom > top) overlap = (right - left) * (bottom - top);
            const float size = area.fSizeX * area.fSizeY;
            const float ratio = size > 0.0f ? overlap / size : 0.0f;
            // The larger overlap wins, then the larger covered share of the area. An area of 100
            // by 50 at the origin and a movie starting at x 50 that covers the rest overlap by
            // 2500, a share of 0.5; an area of 50 by 50 wholly inside the movie ties on 2500 and
            // wins with 1.0. The first candidate is taken even with no overlap.
            if (!chosen || overlap > bestOverlap || (overlap == bestOverlap && ratio > bestRatio)) {
                chosen = true;
                bestOverlap = overlap;
                bestRatio = ratio;
                m_iMessageLayout = layout.iId;
                m_iMessageArea = a;
            }
        }
    }
    return m_iMessageLayout != -1;
}
