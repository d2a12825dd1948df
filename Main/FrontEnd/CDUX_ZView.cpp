/*
 * Connects the named objects of a movie to a screen's texts, buttons and submenus, and remembers
 * which button had the focus. A screen calls InitAssociations, then the Associate methods;
 * RegisterObj afterwards matches each arriving object against those records by name. Frame reports
 * focus changes, updates the stored focus index and refreshes the texts that are not static. With
 * a focus store the buttons share one table of interfaces whose slot numbers are the stored
 * values; without one each button record has its own interface.
 */
#include "Main/FrontEnd/CDUX_ZView.h"

#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Text/QUIB.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

// One buffer serves all views, so a text in it must be copied before the next field is taken.
QWchar CDUX_ZView::s_wszTxtTmpBuffer[CDUX_ZView::kTmpBufferSize];

namespace {

const char* const kConfirmName = "PCBTN_CONFIRM";
// Pictures drawn with texture filtering: their textures are scaled on screen.
const char* const kFilteredPictures[] = {"IMG_x", "IMG_x2", "IMG_trgnl", "IMG_trgnl2"};

// A null on either side is no match, so a record without a name takes no object.
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

// Later code tests the table, not focusStore, to tell the two ways of working apart; if the table
// cannot be allocated, the button records get interfaces of their own instead.
CDUX_ZView::CDUX_ZView(CQW_ZFlashFile* file, int* focusStore)
    : CQW_ZView(file), m_piFocusStore(focusStore),
      m_poNavigation(file ? file->GetNavigationMng() : nullptr), m_poConfirm(nullptr), m_poOwnConfirm(nullptr) {
    m_poOwnConfirm = NOX_NEW CQW_ZMovieInterface;
    m_poConfirm = m_poOwnConfirm;
    if (focusStore) {
        m_papoButtonTable = NOX::NoxNewA<CQW_ZMovieInterface*>(kButtonInterfaces, __FILE__, __LINE__, __func__, 8);
        if (m_papoButtonTable) {
            for (int i = 0; i < kButtonInterfaces; ++i) m_papoButtonTable[i] = NOX_NEW CQW_ZMovieInterface;
        }
    }
}

CDUX_ZView::~CDUX_ZView() {
    // The movie may stay (a resident one) and get another view: it chooses its focus
    // again as a movie does.
    if (CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr)
        navigation->SetFocusWait(false);
    if (m_papoButtonTable) {
        for (int i = 0; i < kButtonInterfaces; ++i) FrontEnd::DeleteInterface(m_papoButtonTable[i]);
        NOX::NOX_SAFE_DELETE_A(m_papoButtonTable);
    }
    // The loop runs to the capacity, not the count, because InitAssociations makes an interface
    // for every slot, associated or not.
    for (int i = 0; i < m_iTextFieldCapacity; ++i) FrontEnd::DeleteInterface(m_pasTextFields[i].poInterface);
    NOX::NOX_SAFE_DELETE_A(m_pasTextFields);
    for (int i = 0; i < m_iButtonCapacity; ++i) FrontEnd::DeleteInterface(m_pasButtons[i].poOwn);
    NOX::NOX_SAFE_DELETE_A(m_pasButtons);
    // Only the view's own interface is deleted. m_poConfirm may point to one that belongs to the
    // confirm object.
    FrontEnd::DeleteInterface(m_poOwnConfirm);
}

void CDUX_ZView::InitWindow() { CQW_ZView::InitWindow(); }

void CDUX_ZView::UninitWindow() { CQW_ZView::UninitWindow(); }

// An array already made is kept with its size, so a later call cannot enlarge it; it only sets the
// counts back to 0 and the associations start again from the first slot.
void CDUX_ZView::InitAssociations(int textFields, int buttons) {
    if (textFields > 0 && !m_pasTextFields) {
        m_pasTextFields = NOX::NoxNewA<STextField>(static_cast<unsigned long>(textFields), __FILE__, __LINE__, __func__, 8);
        if (m_pasTextFields) {
            m_iTextFieldCapacity = textFields;
            for (int i = 0; i < textFields; ++i) m_pasTextFields[i].poInterface = NOX_NEW CQW_ZMovieInterface;
        }
    }
    if (buttons > 0 && !m_pasButtons) {
        m_pasButtons = NOX::NoxNewA<SButton>(static_cast<unsigned long>(buttons), __FILE__, __LINE__, __func__, 8);
        if (m_pasButtons) {
            m_iButtonCapacity = buttons;
            if (!m_papoButtonTable) {
                for (int i = 0; i < buttons; ++i) m_pasButtons[i].poOwn = NOX_NEW CQW_ZMovieInterface;
            }
        }
    }
    m_iTextFieldCount = 0;
    m_iButtonCount = 0;
}

// Fields get their index in the order of these calls. The name is kept as a pointer and must stay
// valid while objects register. A static field is taken when its object registers and again in
// TextsReloaded, but not every frame.
void CDUX_ZView::AssociateTextField(const char* name, TextGetter getter, bool isStatic, CQW_ZCallbackInterface** out) {
    if (m_iTextFieldCount >= m_iTextFieldCapacity) {
        if (out) *out = nullptr;
        return;
    }
    STextField& field = m_pasTextFields[m_iTextFieldCount++];
    field.szName = name;
    field.pfnGetter = getter;
    field.bStatic = isStatic || !getter;
    if (out) *out = field.poInterface;
}

// With the table, out stays null until RegisterObj finds the object and writes its interface
// there, so the variable behind it must live as long as objects can register. Without the table
// the caller gets the record's own interface at once.
void CDUX_ZView::AddButtonRecord(const char* name, CQW_ZCallbackInterface** out, bool enabled, bool canHaveFocus,
                                 bool isObject) {
    if (out) *out = nullptr;
    if (m_iButtonCount >= m_iButtonCapacity) return;
    SButton& button = m_pasButtons[m_iButtonCount++];
    button.szName = name;
    button.bEnabled = enabled;
    button.bCanHaveFocus = canHaveFocus;
    button.bIsObject = isObject;
    if (m_papoButtonTable) {
        button.ppOut = out;
    } else if (out) {
        *out = button.poOwn;
    }
}

void CDUX_ZView::AssociateButton(const char* name, CQW_ZCallbackInterface** out, bool enabled, bool canHaveFocus) {
    AddButtonRecord(name, out, enabled, canHaveFocus, false);
}

// The object flag makes RegisterObj leave the object's ability to take the focus as it is; the
// false passed here for it is not applied.
void CDUX_ZView::AssociateObject(const char* name, CQW_ZCallbackInterface** out, bool enabled) {
    AddButtonRecord(name, out, enabled, false, true);
}

const CDUX_ZOTextEntry* CDUX_ZView::GetFieldText(int index) const {
    return index >= 0 && index < m_iTextFieldCount ? &m_pasTextFields[index].oText : nullptr;
}

// Submenus are linked through their own next pointers and asked in the order they were added. Each
// may be added only once: adding the last one again would link it to itself and the walks over the
// list would not end. The destructor does not delete them.
void CDUX_ZView::AddSubMenu(CDUX_ZOSubMenu* subMenu) {
    if (!subMenu) return;
    subMenu->SetNextSubMenu(nullptr);
    if (!m_poSubMenus) {
        m_poSubMenus = subMenu;
        return;
    }
    CDUX_ZOSubMenu* last = m_poSubMenus;
    while (last->GetNextSubMenu()) last = last->GetNextSubMenu();
    last->SetNextSubMenu(subMenu);
}

// Asks the getter for the text, copies it into the field and shows it. The field's interface must
// exist, which both callers make sure of.
void CDUX_ZView::TakeFieldText(int index, float dt) {
    STextField& field = m_pasTextFields[index];
    const QWchar* text = nullptr;
    if (field.pfnGetter) {
        const CDUX_ZOTextEntry& got = field.pfnGetter(this, dt);
        CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
        text = player ? got.GetText(&player->GetTextMng()) : got.GetText(static_cast<const CQW_ZTextMng*>(nullptr));
        if (text == QUIB::UNDEFINED_TEXT) text = nullptr;
    }
    if (!text) {
        // A text that is missing or undefined appears as its field number, so field 2 shows "[2]".
        QWchar format[8] = {'[', '%', 'd', ']', 0};
        QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, format, index);
        text = s_wszTxtTmpBuffer;
    }
    // Copied, since the text may lie in the shared buffer, which is emptied below.
    field.oText.SetText(text, true);
    CDUX_ZOTextEntry::ShowIn(field.poInterface->GetCallbackObj(), &field.oText);
    s_wszTxtTmpBuffer[0] = 0;
}

// The index -1 takes every field with a getter and a registered object, static ones included,
// which Frame would leave with their old text.
void CDUX_ZView::TextsReloaded() { UpdateTextField(-1, 0.0f); }

// A negative index updates all fields and answers true whatever happened to each; a single index
// answers true only when its text was really taken.
bool CDUX_ZView::UpdateTextField(int index, float dt) {
    if (index < 0) {
        for (int i = 0; i < m_iTextFieldCount; ++i) UpdateTextField(i, dt);
        return true;
    }
    if (index >= m_iTextFieldCount) return false;
    STextField& field = m_pasTextFields[index];
    if (!field.poInterface || !field.poInterface->GetCallbackObj() || !field.pfnGetter) return false;
    TakeFieldText(index, dt);
    return true;
}

// Passes the object on under its own name through the virtual overload, so a derived screen's
// registration sees it first.
void CDUX_ZView::RegisterObj(CQW_ZPlacedObj* obj) {
    if (obj) RegisterObj(static_cast<CQW_ZCallbackObj*>(obj), obj->GetName());
}

// A submenu that takes the object ends the registration: it gets no table slot and no association.
// Otherwise the first matching text field wins, then the first matching button. The confirm button
// and the filtered pictures are handled in any case and do not affect the answer.
bool CDUX_ZView::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj) return false;
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu())
        if (sm->RegisterObj(obj, name)) return true;

    if (m_papoButtonTable) {
        CQW_ZCharacterMng* characters = m_poFile ? m_poFile->GetCharacterMng() : nullptr;
        CQW_ZCharacter* character = characters ? characters->GetCharacter(obj->GetCharacterID()) : nullptr;
        if (character && character->GetType() == CQW_ZCharacter::eTYPE_BUTTON) {
            int slot = -1;
            // A slot whose object has gone is used again before the table grows: with slots 0 to 2
            // in use and 1 emptied, the next button gets 1, not 3. The stored focus index
            // therefore depends on the order of registration.
            for (int i = 0; i < m_iButtonInterfaces && slot < 0; ++i)
                if (!m_papoButtonTable[i]->GetCallbackObj()) slot = i;
            if (slot < 0 && m_iButtonInterfaces < kButtonInterfaces) slot = m_iButtonInterfaces++;
            // Past the table's room a button is left to the player.
            if (slot >= 0) m_papoButtonTable[slot]->SetCallbackObj(obj);
        }
        const int stored = m_piFocusStore ? *m_piFocusStore : -1;
        // A button to give the focus back to is remembered: the movie chooses no focus of
        // its own meanwhile.
        CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
        if (navigation && stored >= 0) navigation->SetFocusWait(true);
        // Done once, as soon as the stored slot is filled: with 2 stored, the focus is given when
        // the button in slot 2 registers.
        if (!m_bFocusRestored && stored >= 0 && stored < m_iButtonInterfaces) {
            if (CQW_ZPlacedObj* focused = m_papoButtonTable[stored]->GetCallbackObj()) {
                if (m_poNavigation) m_poNavigation->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(focused));
                m_bFocusRestored = true;
            }
        }
    }

    bool taken = false;
    for (int i = 0; i < m_iTextFieldCount && !taken; ++i) {
        STextField& field = m_pasTextFields[i];
        if (!SameName(name, field.szName)) continue;
        taken = true;
        field.poInterface->SetCallbackObj(obj);
        // A field without a getter has no text to show, so its object is only disabled.
        if (!field.pfnGetter) {
            obj->SetEnabled(false);
        } else {
            TakeFieldText(i, 0.0f);
        }
    }
    for (int i = 0; i < m_iButtonCount && !taken; ++i) {
        SButton& button = m_pasButtons[i];
        if (!SameName(name, button.szName)) continue;
        taken = true;
        if (!m_papoButtonTable) {
            button.poOwn->SetCallbackObj(obj);
        } else if (button.ppOut) {
            *button.ppOut = obj->GetCallbackInterface();
        }
        if (!button.bIsObject) {
            if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) nav->SetCanHaveFocus(button.bCanHaveFocus);
        }
        obj->SetEnabled(button.bEnabled);
    }

    // NotifySMSelChange shows and hides the button through m_poConfirm, so this is needed even
    // when the screen has not associated the name.
    if (SameName(name, kConfirmName)) {
        CQW_ZCallbackInterface* existing = obj->GetCallbackInterface();
        if (existing && existing != m_poConfirm) {
            // The object already answers to an interface of its own: the view uses that.
            FrontEnd::DeleteInterface(m_poOwnConfirm);
            m_poConfirm = existing;
        } else if (m_poConfirm) {
            m_poConfirm->SetCallbackObj(obj);
        }
    }
    for (const char* picture : kFilteredPictures) {
        if (!SameName(name, picture)) continue;
        CQW_ZCharacter* character = obj->GetCharacter();
        // The cast is valid only for a shape, hence the type test; other characters under these
        // names are left alone.
        if (character && character->GetType() == CQW_ZCharacter::eTYPE_SHAPE)
            static_cast<CQW_ZShape*>(character)->EnableFiltering(true);
    }
    return taken;
}

// The first submenu that accepts the object ends the search.
void CDUX_ZView::NotifyInit(CQW_ZPlacedObj* obj) {
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu())
        if (sm->NotifyInit(obj)) return;
}

// Losing the focus counts as a change too and is reported with null. The notification comes before
// the stored index is updated, so a screen reacting to it still finds the old index in the store.
void CDUX_ZView::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus != m_poLastFocus) {
        m_poLastFocus = focus;
        NotifyFocusUpdate(focus);
    }
    UpdateFocusedButtonValue();
    for (int i = 0; i < m_iTextFieldCount; ++i)
        if (!m_pasTextFields[i].bStatic) UpdateTextField(i, dt);
    CQW_ZView::Frame(dt);
}

// Writes the slot of the focused button to the focus store: with 1 stored and the focus on slot 3,
// it becomes 3. No focus, or one outside the table, leaves the stored value, so the last button is
// remembered.
void CDUX_ZView::UpdateFocusedButtonValue() {
    if (m_bExitPending || !m_piFocusStore || !m_papoButtonTable) return;
    const int stored = *m_piFocusStore;
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (stored >= 0 && stored < m_iButtonInterfaces && focus &&
        m_papoButtonTable[stored]->GetCallbackObj() == focus)
        return;
    // The stored button has not registered yet: its index waits for it.
    if (!m_bFocusRestored && stored >= 0) return;
    for (int k = 0; k < m_iButtonInterfaces; ++k)
        if (focus && m_papoButtonTable[k]->GetCallbackObj() == focus) *m_piFocusStore = k;
}

// One submenu answering false is enough to refuse the message, and those after it are not asked.
bool CDUX_ZView::CommandFilter(const SInputMessage* msg) {
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu())
        if (!sm->CommandFilter(msg)) return false;
    return true;
}

void CDUX_ZView::FrameLabel(const char* label) {
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu()) sm->FrameLabel(label);
}

// The submenu that opened is recognised by its id and left out, so the ids must differ for the
// others to hear of it.
void CDUX_ZView::NotifySMOpen(unsigned int id, int sel, bool flag) {
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu())
        if (sm->GetId() != id) sm->NotifySMOpen(id, sel, flag);
}

void CDUX_ZView::NotifySMClose(unsigned int id, int sel, bool flag) {
    for (CDUX_ZOSubMenu* sm = m_poSubMenus; sm; sm = sm->GetNextSubMenu())
        if (sm->GetId() != id) sm->NotifySMClose(id, sel, flag);
}

// The flag alone decides; the id and selection are ignored. A hidden confirm button is disabled as
// well, so it does not stay active unseen.
void CDUX_ZView::NotifySMSelChange(unsigned int, int, bool flag) {
    m_bConfirmVisible = flag;
    if (CQW_ZPlacedObj* obj = m_poConfirm ? m_poConfirm->GetCallbackObj() : nullptr) {
        obj->SetVisible(flag);
        obj->SetEnabled(flag);
    }
}

// The common answer is -1 for any request, which leaves m_bExitPending false, so the stored focus
// goes on being updated.
int CDUX_ZView::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) {
    const int answer = -1;
    m_bExitPending = answer == 2;
    return answer;
}
