/*
 * Ties a button's life to its manager's list: Reset makes a pooled object fresh and enters it in
 * the list, and Uninit takes it out again.
 */
#include "QuibPlayer/CQW_ZNavigationObj.h"

#include "QuibPlayer/CQW_ZNavigationMng.h"

CQW_ZNavigationObj::CQW_ZNavigationObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList)
    : CQW_ZPlacedObj(depth, parent, displayList), m_eState(eBUTTON_NORMAL), m_ePrevState(eBUTTON_NORMAL),
      m_eAppearance(eBUTTON_DISABLED), m_bChanged(1), m_poNavigation(nullptr), m_poListOwner(nullptr),
      m_poPrevNav(nullptr), m_poNextNav(nullptr), m_iDefault(-1), m_bCanHaveFocus(1), m_asNeighbours() {}

void CQW_ZNavigationObj::Reset(CQW_ZNavigationMng* navigation) {
    m_eState = eBUTTON_NORMAL;
    m_ePrevState = eBUTTON_NORMAL;
    m_eAppearance = eBUTTON_DISABLED;
    m_bChanged = 1;
    m_poNavigation = navigation;
    // Clears the links without unlinking, so a listed object must go through Uninit before it is
    // reset. This has to come before AddNavigationObj, which sets the owner and the links;
    // clearing them afterwards would cut the object off from its list.
    m_poListOwner = nullptr;
    m_poPrevNav = nullptr;
    m_poNextNav = nullptr;
    if (navigation) navigation->AddNavigationObj(this);
    m_iDefault = -1;
    m_bCanHaveFocus = 1;
    for (SNeighbour& n : m_asNeighbours) {
        n.bDirty = 1;
        n.poObj = nullptr;
    }
}

void CQW_ZNavigationObj::Uninit() {
    // The slot may serve another button next; the list must not keep it.
    if (m_poListOwner) m_poListOwner->RemoveNavigationObj(this);
    CQW_ZPlacedObj::Uninit();
}
