/*
 * Builds and releases the player's pooled objects. Each creating method takes a raw slot, from the
 * base pool and then from the extra one where the kind has it, and constructs the object there;
 * with no slot it returns null. Releasing goes by address: the pools are tried in turn until one
 * holds the object. What runs before the slot is freed differs: actions and texts are destroyed,
 * placed objects get Uninit, bookmarks get nothing. The constructor reads its capacities from the
 * player settings, so these must be set first.
 */
#include "QuibPlayer/Display/CQW_ZAllocator.h"

#include <new>

#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Text/CQW_ZGfxDynamicText.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

CQW_ZAllocator* CQW_ZAllocator::s_poAllocator = nullptr;

namespace {

// A slot of the pool, else of its extra pool.
template <class T>
void* TakeEither(CQW_ZAllocator::SQW_Data<T>& pool, CQW_ZAllocator::SQW_Data<T>& extra) {
    // An extra pool without storage gives null, so outside the preload a full base pool means
    // failure. A base slot that becomes free is used again before any extra one.
    void* slot = pool.Take();
    return slot ? slot : extra.Take();
}

}  // namespace

CQW_ZAllocator::CQW_ZAllocator() {
    m_oPlacedObj.Init(CQW_ZPlayerCfg::s_uiPlacedObj);
    m_oNavigationObj.Init(CQW_ZPlayerCfg::s_uiNavigationObj);
    m_oSpriteBookmark.Init(CQW_ZPlayerCfg::s_uiSpriteBookmark);
    m_oActions.Init(CQW_ZPlayerCfg::s_uiActions);
    m_oSemistatic.Init(CQW_ZPlayerCfg::s_uiSemistatic);
    m_oStatic.Init(CQW_ZPlayerCfg::s_uiStatic);
    m_oDynamic.Init(CQW_ZPlayerCfg::s_uiDynamic);
    // The allocator built last becomes the global one.
    s_poAllocator = this;
}

CQW_ZAllocator::~CQW_ZAllocator() {
    m_oPlacedObj.Free();
    m_oNavigationObj.Free();
    m_oSpriteBookmark.Free();
    m_oActions.Free();
    m_oSemistatic.Free();
    m_oStatic.Free();
    m_oDynamic.Free();
    RemoveExtraObj();
    // Cleared only if it still points here, so destroying an older allocator does not unhook a
    // newer one.
    if (s_poAllocator == this) s_poAllocator = nullptr;
}

// Init frees a pool's old storage first, so calling this again while extra objects are alive would
// pull their memory away. Actions have no extra pool.
void CQW_ZAllocator::AllocExtraObj() {
    m_oExtraPlacedObj.Init(CQW_ZPlayerCfg::s_uiExtraPlacedObj);
    m_oExtraNavigationObj.Init(CQW_ZPlayerCfg::s_uiExtraNavigationObj);
    m_oExtraSpriteBookmark.Init(CQW_ZPlayerCfg::s_uiExtraSpriteBookmark);
    m_oExtraSemistatic.Init(CQW_ZPlayerCfg::s_uiExtraSemistatic);
    m_oExtraStatic.Init(CQW_ZPlayerCfg::s_uiExtraStatic);
    m_oExtraDynamic.Init(CQW_ZPlayerCfg::s_uiExtraDynamic);
}

void CQW_ZAllocator::RemoveExtraObj() {
    m_oExtraPlacedObj.Free();
    m_oExtraNavigationObj.Free();
    m_oExtraSpriteBookmark.Free();
    m_oExtraSemistatic.Free();
    m_oExtraStatic.Free();
    m_oExtraDynamic.Free();
}

CQW_ZPlacedObj* CQW_ZAllocator::NewPlacedObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList) {
    void* slot = TakeEither(m_oPlacedObj, m_oExtraPlacedObj);
    return slot ? new (slot) CQW_ZPlacedObj(depth, parent, displayList) : nullptr;
}

CQW_ZNavigationObj* CQW_ZAllocator::NewNavigationObj(u16 depth, CQW_ZPlacedObj* parent,
                                                     CQW_ZDisplayList* displayList, CQW_ZNavigationMng* navigation) {
    void* slot = TakeEither(m_oNavigationObj, m_oExtraNavigationObj);
    if (!slot) return nullptr;
    CQW_ZNavigationObj* object = new (slot) CQW_ZNavigationObj(depth, parent, displayList);
    // The manager is not a constructor argument, so the object receives it here before the caller
    // sees it.
    object->Reset(navigation);
    return object;
}

void CQW_ZAllocator::Delete(CQW_ZPlacedObj* object) {
    if (!object) return;
    // Has to run before the slot is given back, since the next object taken may be built over this
    // memory.
    object->CQW_ZPlacedObj::Uninit();
    // A navigation object starts with its placed-object part: the same address.
    (void)(m_oPlacedObj.Return(object) || m_oExtraPlacedObj.Return(object) || m_oNavigationObj.Return(object) ||
           m_oExtraNavigationObj.Return(object));
}

// All kinds of action share one pool, so queued actions of another kind can also use up its slots.
CQW_ZActionGoToLabel* CQW_ZAllocator::NewActionGoToLabel(CQW_ZBinSpriteBookMark* timeline) {
    return NewAction<CQW_ZActionGoToLabel>(timeline);
}

CQW_ZActionPlay* CQW_ZAllocator::NewActionPlay(CQW_ZBinSpriteBookMark* timeline) {
    return NewAction<CQW_ZActionPlay>(timeline);
}

bool CQW_ZAllocator::ReleaseAction(CQW_ZAction* action) {
    // The action part need not lie at the start of the object, so the cast finds the address of
    // the whole. It has to happen while the object is still alive.
    void* whole = action ? dynamic_cast<void*>(action) : nullptr;
    // Checked before the destructor, so that an action from elsewhere is left intact.
    if (!whole || !m_oActions.Holds(whole)) return false;
    action->~CQW_ZAction();
    m_oActions.Return(whole);
    return true;
}

CQW_ZBinSpriteBookMark* CQW_ZAllocator::NewBookMark() {
    void* slot = TakeEither(m_oSpriteBookmark, m_oExtraSpriteBookmark);
    return slot ? new (slot) CQW_ZBinSpriteBookMark() : nullptr;
}

void CQW_ZAllocator::DeleteBookMark(CQW_ZBinSpriteBookMark* bookmark) {
    // No destructor runs; the next NewBookMark constructs a new bookmark over the old contents.
    if (bookmark) (void)(m_oSpriteBookmark.Return(bookmark) || m_oExtraSpriteBookmark.Return(bookmark));
}

CQW_ZGfxSemistaticText* CQW_ZAllocator::NewSemistaticText() {
    void* slot = TakeEither(m_oSemistatic, m_oExtraSemistatic);
    return slot ? new (slot) CQW_ZGfxSemistaticText() : nullptr;
}

CQW_ZGfxStaticText* CQW_ZAllocator::NewStaticText() {
    void* slot = TakeEither(m_oStatic, m_oExtraStatic);
    return slot ? new (slot) CQW_ZGfxStaticText() : nullptr;
}

CQW_ZGfxDynamicText* CQW_ZAllocator::NewDynamicText() {
    void* slot = TakeEither(m_oDynamic, m_oExtraDynamic);
    return slot ? new (slot) CQW_ZGfxDynamicText() : nullptr;
}

void CQW_ZAllocator::DeleteText(CQW_ZGfxText* text) {
    if (!text) return;
    // Taken before the destructor, as the cast needs a live object. The address alone then finds
    // the pool, so the caller need not know the kind of text.
    void* whole = dynamic_cast<void*>(text);
    text->~CQW_ZGfxText();
    (void)(m_oSemistatic.Return(whole) || m_oExtraSemistatic.Return(whole) || m_oDynamic.Return(whole) ||
           m_oExtraDynamic.Return(whole) || m_oStatic.Return(whole) || m_oExtraStatic.Return(whole));
}

// Looks at every slot of every pool, so the cost grows with the capacities and not with the number
// of live objects. Zero means that everything taken has been given back.
unsigned int CQW_ZAllocator::CountInUse() const {
    return m_oPlacedObj.CountInUse() + m_oNavigationObj.CountInUse() + m_oSpriteBookmark.CountInUse() +
           m_oActions.CountInUse() + m_oExtraPlacedObj.CountInUse() + m_oExtraNavigationObj.CountInUse() +
           m_oExtraSpriteBookmark.CountInUse() + m_oSemistatic.CountInUse() + m_oStatic.CountInUse() +
           m_oDynamic.CountInUse() + m_oExtraSemistatic.CountInUse() + m_oExtraStatic.CountInUse() +
           m_oExtraDynamic.CountInUse();
}
