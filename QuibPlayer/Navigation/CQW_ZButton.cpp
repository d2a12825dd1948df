/*
 * Shows a button's records as children of the placed navigation object, and starts sounds, actions
 * and transitions from the way its state moved. Records are added first, then Init completes their
 * states before the first frame. UpdateAppearance compares the state last shown with the current
 * one and exchanges the children that differ, while MakeAction reads the current and previous
 * states. Hit tests go through the records marked for them, using the shown child where there is
 * one.
 */
#include "QuibPlayer/Navigation/CQW_ZButton.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZExportAssets.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZButtonCondAction.h"
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinDisplayList.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZAction.h"
#include "QuibPlayer/Views/CQW_ZActionReference.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

namespace {

CQW_ZFlashFile* MovieOf(const CQW_ZCharacter* c) {
    return c->GetOwner() ? c->GetOwner()->GetMovie() : nullptr;
}

// Buttons are placed as navigation objects; anything else showing one does nothing.
CQW_ZNavigationObj* AsNavigation(CQW_ZPlacedObj* obj, CQW_ZFlashFile* movie) {
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
    // A non-null result also proves that the movie and its navigation manager exist, so callers
    // use both without a further check.
    return nav && movie && nav->GetNavigationMng() == movie->GetNavigationMng() && nav->GetNavigationMng() ? nav
                                                                                                         : nullptr;
}

}  // namespace

CQW_ZButton::CQW_ZButton(CQW_ZCharacterMng* owner, u16 id)
    : CQW_ZCharacter(owner, id), m_poRecords(nullptr), m_poActions(nullptr), m_poCondActions(nullptr),
      m_bTrackAsMenu(0), m_uiStateUnion(0), m_poSound(nullptr) {
    SetType(eTYPE_BUTTON);
}

// The button owns its records, actions and sound. Each next link is read before its node goes, and
// the actions are released with the movie, so the owner must still be usable here.
CQW_ZButton::~CQW_ZButton() {
    while (CQW_ZButtonRecord* r = m_poRecords) {
        m_poRecords = r->poNext;
        NOX::NoxDelete(r, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    CQW_ZFlashFile* movie = MovieOf(this);
    for (CQW_ZAction* a = m_poActions; a;) a = a->Release(movie);
    m_poActions = nullptr;
    while (CQW_ZButtonCondAction* c = m_poCondActions) {
        m_poCondActions = c->m_poNext;
        c->Release(movie);
        NOX::NoxDelete(c, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    NOX::NoxDelete(m_poSound, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZButton::AddRecord(CQW_ZButtonRecord* record) {
    if (!record) return;
    // Keeps the list ascending by depth, a new record going after its equals: depth 3 added to 1,
    // 3, 5 gives 1, 3, 3, 5. UpdateAppearance relies on equal depths being neighbours.
    CQW_ZButtonRecord** at = &m_poRecords;
    while (*at && (*at)->usDepth <= record->usDepth) at = &(*at)->poNext;
    record->poNext = *at;
    *at = record;
    m_uiStateUnion |= record->uiStates;
}

void CQW_ZButton::AddAction(CQW_ZAction* action) {
    if (!action) return;
    // The link is cut first, so one call appends one action; a chain handed in would lose all but
    // its head.
    action->SetNext(nullptr);
    if (!m_poActions) {
        m_poActions = action;
        return;
    }
    CQW_ZAction* last = m_poActions;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(action);
}

void CQW_ZButton::AddCondAction(CQW_ZButtonCondAction* action) {
    if (!action) return;
    action->m_poNext = nullptr;
    CQW_ZButtonCondAction** at = &m_poCondActions;
    while (*at) at = &(*at)->m_poNext;
    *at = action;
}

void CQW_ZButton::Init() {
    // The union over all records is read once and not updated below, so every record is judged
    // alike and a second run adds nothing. A button whose single record has only kNormal ends with
    // normal, focused, pressed and hit test.
    const u32 s = m_uiStateUnion;
    const u32 n = CQW_ZButtonRecord::kNormal, f = CQW_ZButtonRecord::kFocused, p = CQW_ZButtonRecord::kPressed;
    for (CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext) {
        if ((s & f) && !(s & p)) {
            if (r->uiStates & f) r->uiStates |= p;
        } else if ((s & p) && !(s & f)) {
            if (r->uiStates & p) r->uiStates |= f;
        } else if (!(s & f) && !(s & p)) {
            if (r->uiStates & n) r->uiStates |= f | p;
        }
        if (!(s & CQW_ZButtonRecord::kHitTest) && (r->uiStates & n)) r->uiStates |= CQW_ZButtonRecord::kHitTest;
    }
    CQW_ZCharacter::Init();
}

void CQW_ZButton::Frame(CQW_ZPlacedObj* obj, float) {
    // Done even while navigation is inactive, since a focused button must then fall back to its
    // normal look; sounds and actions wait for active navigation.
    UpdateAppearance(obj);
    CQW_ZFlashFile* movie = MovieOf(this);
    CQW_ZNavigationMng* navigation = movie ? movie->GetNavigationMng() : nullptr;
    if (navigation && navigation->IsActive()) MakeAction(obj);
}

void CQW_ZButton::Draw(CQW_ZPlacedObj* obj) { UpdateAppearance(obj); }

void CQW_ZButton::UpdateAppearance(CQW_ZPlacedObj* placed) {
    CQW_ZFlashFile* movie = MovieOf(this);
    CQW_ZNavigationObj* obj = AsNavigation(placed, movie);
    // A hidden button keeps its old appearance state, so the difference is made up on the first
    // call after it is shown again.
    if (!obj || !obj->IsVisible()) return;
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    // The button states serve as masks on uiStates, so their values must match the record's bits.
    // While navigation is inactive a focused button looks normal, but a pressed one stays pressed.
    u32 c = static_cast<u32>(obj->GetState());
    if (!navigation->IsActive() && c != eBUTTON_PRESSED) c = eBUTTON_NORMAL;
    const u32 b = static_cast<u32>(obj->GetAppearanceState());
    if (b == c) return;
    CQW_ZAllocator* pools = movie->GetAllocator();
    u32 removedDepth = 0;
    for (CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext) {
        const bool inB = (r->uiStates & b) != 0, inC = (r->uiStates & c) != 0;
        // A record matters when it belongs to just one of the two states. With a normal and a
        // focused record both at depth 3, a change from normal to focused removes the child at the
        // first of them and skips the second.
        if (inB == inC || r->usDepth == removedDepth) continue;
        removedDepth = r->usDepth;
        for (CQW_ZPlacedObj* child = obj->GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetDepth() != r->usDepth) continue;
            // Uninit takes the child out of the tree, so the walk ends here instead of following
            // its next link.
            child->Uninit();
            if (pools) pools->Delete(child);
            break;
        }
    }
    // Children are added only after all removals, because removal goes by depth alone and could
    // otherwise take a child just added.
    for (CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext)
        if ((r->uiStates & c) && !(r->uiStates & b)) AddChild(obj, r);
    // Stored even when a child could not be made, so a failed record is not tried again on the
    // next call.
    obj->SetAppearanceState(static_cast<EQW_ZButtonState>(c));
}

void CQW_ZButton::AddChild(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record) {
    CQW_ZFlashFile* movie = MovieOf(this);
    CQW_ZCharacterMng* characters = GetOwner();
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    CQW_ZCharacter* character = characters ? characters->GetCharacter(record->usCharacterId) : nullptr;
    // A record whose character is missing, or a child the pools cannot give: skipped.
    if (!character || !pools) return;
    CQW_ZPlacedObj* child = nullptr;
    // A nested button needs a navigation object with this movie's manager, or AsNavigation would
    // turn it away and it would show nothing.
    if (character->GetType() == eTYPE_BUTTON) {
        child = pools->NewNavigationObj(record->usDepth, obj, obj->GetDisplayList(), movie->GetNavigationMng());
    } else {
        child = pools->NewPlacedObj(record->usDepth, obj, obj->GetDisplayList());
    }
    if (!child) return;
    child->SetCharacterID(record->usCharacterId);
    child->SetTransform(record->oMatrix);
    if (record->bHasCXForm) child->SetCXForm(record->oCXForm);
    // Visibility is copied before the name's options are read, so that a HIDE_ prefix can still
    // hide the child.
    child->SetVisible(obj->IsVisible());
    if (const char* name = characters->GetExportedAssets()->GetName(record->usCharacterId)) {
        child->SetLabel(child->SetOptions(name));
    }
    CQW_ZBinParser* parser = movie->GetParser();
    if (auto* handler = parser ? static_cast<CQW_ZBinDisplayList*>(parser->GetHandler(CQW_ZBinParser::eHANDLER_DISPLAY_LIST))
                               : nullptr) {
        // CQW_ZSprite::Frame returns at once without a bookmark, so it is made before Init gives
        // the child its first frame.
        handler->CreateBookMark(child);
    }
    child->Init();
}

void CQW_ZButton::QueueActions(CQW_ZNavigationObj* obj, CQW_ZAction* list) {
    CQW_ZNavigationMng* navigation = obj ? obj->GetNavigationMng() : nullptr;
    CQW_ZFlashFile* movie = navigation ? navigation->GetMovie() : nullptr;
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    if (!pools) return;
    // The actions go with the bookmark of the object the button sits in, null for a top-level
    // button. They are queued on the movie, not run here.
    CQW_ZBinSpriteBookMark* timeline = obj->GetParent() ? obj->GetParent()->GetBookMark() : nullptr;
    for (CQW_ZAction* a = list; a; a = a->GetNext()) {
        CQW_ZActionReference* reference = pools->NewAction<CQW_ZActionReference>(timeline, a);
        if (reference) movie->AddAction(reference);
    }
}

void CQW_ZButton::MakeAction(CQW_ZPlacedObj* placed) {
    CQW_ZFlashFile* movie = MovieOf(this);
    CQW_ZNavigationObj* obj = AsNavigation(placed, movie);
    if (!obj) return;
    const int s = obj->GetState(), p = obj->GetPrevState();
    if (m_poSound) m_poSound->Play(m_poSound->GetSoundSlot(s, p, movie->GetNavigationMng()));
    // Only pressed followed by focused is a release; pressed to normal is not. Nothing here
    // remembers a handled release, so the previous state must move on before the next frame or the
    // actions would be queued again.
    const bool released = s == eBUTTON_FOCUSED && p == eBUTTON_PRESSED;
    // Plain actions take precedence: while there are any, the conditional ones are not tried.
    if (m_poActions) {
        if (released) QueueActions(obj, m_poActions);
    } else {
        for (CQW_ZButtonCondAction* c = m_poCondActions; c; c = c->m_poNext) c->Do(obj);
    }
    const char* name = obj->GetName();
    if (released && name && name[0]) {
        if (CQW_ZTransitionMng* t = movie->GetTransitionMng()) t->AddTransition(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, obj);
    }
}

CQW_ZPlacedObj* CQW_ZButton::ShownChild(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record) const {
    CQW_ZNavigationObj* nav = AsNavigation(obj, MovieOf(this));
    // Tested against the appearance state, not the current one, because the children match what
    // was last shown.
    if (!nav || !(record->uiStates & static_cast<u32>(nav->GetAppearanceState()))) return nullptr;
    for (CQW_ZPlacedObj* child = obj->GetFirstChild(); child; child = child->GetNext())
        if (child->GetDepth() == record->usDepth && child->GetCharacter()) return child;
    return nullptr;
}

// Stands in for the combined transform of a child that is not there, so a record can be hit tested
// in a state that does not show it.
NOX::GMatrix2D CQW_ZButton::RecordMatrix(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record) const {
    return record->oMatrix * obj->GetTransformRec();
}

bool CQW_ZButton::Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                               NOX::GVector2* out) {
    if (!obj) return false;
    for (const CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext) {
        if (!(r->uiStates & CQW_ZButtonRecord::kHitTest)) continue;
        // The first hit-test record, the lowest in depth, gives the answer alone, hit or miss.
        if (CQW_ZPlacedObj* child = ShownChild(obj, r)) return child->GetCharacter()->Intersection(child, origin, direction, out);
        CQW_ZCharacter* c = GetOwner() ? GetOwner()->GetCharacter(r->usCharacterId) : nullptr;
        return c && c->Intersection(RecordMatrix(obj, r), origin, direction, out);
    }
    return false;
}

bool CQW_ZButton::IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) {
    if (!obj) return false;
    for (const CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext) {
        if (!(r->uiStates & CQW_ZButtonRecord::kHitTest)) continue;
        if (CQW_ZPlacedObj* child = ShownChild(obj, r)) {
            if (child->GetCharacter()->IsPointInside(child, point)) return true;
            continue;
        }
        CQW_ZCharacter* c = GetOwner() ? GetOwner()->GetCharacter(r->usCharacterId) : nullptr;
        // A sprite answers false to this matrix form, so as a hit area it counts only while shown.
        if (c && c->IsPointInside(RecordMatrix(obj, r), point)) return true;
    }
    return false;
}

void CQW_ZButton::GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) {
    if (!obj || !out) return;
    for (const CQW_ZButtonRecord* r = m_poRecords; r; r = r->poNext) {
        if (!(r->uiStates & CQW_ZButtonRecord::kHitTest)) continue;
        // The first hit-test record alone gives the middle; without one, out is left as it was.
        if (CQW_ZPlacedObj* child = ShownChild(obj, r)) {
            child->GetCharacter()->GetMiddlePoint(child, out);
            return;
        }
        if (CQW_ZCharacter* c = GetOwner() ? GetOwner()->GetCharacter(r->usCharacterId) : nullptr)
            c->GetMiddlePoint(RecordMatrix(obj, r), out);
        return;
    }
}
