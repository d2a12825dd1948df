/*
 * Gives each text field of a button its own entry and its own edit-text character, so that text
 * and colour can change per button. Registration swaps the placed object's character for the
 * field's, copying it first if the movie has none under that number, and notes the colours found.
 * Each update then shows the entry in the current state's object and recolours the character. The
 * character is shared by the looks of all states, so the colour has to be set again whenever the
 * state changes.
 */
#include "Main/FrontEnd/CDUX_MSTextBtn.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

namespace {

// Red goes in the top byte and alpha in the lowest: 0x12, 0x34, 0x56, 0x78 give 0x12345678.
u32 Pack(const NOX::GColor& c) {
    return (static_cast<u32>(c.r) << 24) | (static_cast<u32>(c.g) << 16) | (static_cast<u32>(c.b) << 8) | c.a;
}

// The type is checked before the static cast; other characters, or no object, give null.
CQW_ZEditText* EditTextOf(CQW_ZPlacedObj* obj) {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    return character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT ? static_cast<CQW_ZEditText*>(character)
                                                                                 : nullptr;
}

}  // namespace

CDUX_MSTextBtn::CDUX_MSTextBtn(CQW_ZView* view, const char* name, const char* textField, unsigned short character,
                               const QWchar* text, bool copy)
    : CDUX_MultiObjBtn(view), m_abCopyText(), m_abHasText(), m_ausCharacters(), m_abUseReplacement() {
    // Opaque white stands in until a field registers or a replacement colour is set.
    for (int i = 0; i < kSubObjects; ++i) m_auiReplacementColours[i] = m_auiRegisteredColours[i] = 0xFFFFFFFFu;
    ConfigureState(eSTATE_0, name, true, true);
    ChangeStatusTo(eSTATE_0);
    if (textField) AddTextField(textField, character, text, copy);
}

CDUX_MSTextBtn::~CDUX_MSTextBtn() {
    // The fields' objects may outlive the button: they stop showing its entries.
    for (int s = 0; s < kStates; ++s)
        for (int i = 0; i < m_iSubObjects; ++i) {
            CQW_ZPlacedObj* obj = m_apoSubObjects[s][i] ? m_apoSubObjects[s][i]->GetCallbackObj() : nullptr;
            // An object that has since been given another entry keeps it.
            if (obj && obj->GetTextEntry() == &m_aoTexts[i]) obj->SetTextEntry(nullptr);
        }
}

int CDUX_MSTextBtn::AddTextField(const char* name, unsigned short character, const QWchar* text, bool copy) {
    const int index = AddSubObject(name);
    if (index < 0) return -1;
    // The flags come before SetText, which reads the copy flag and triggers an update that skips
    // fields not marked as text.
    m_abHasText[index] = true;
    m_ausCharacters[index] = character;
    m_abCopyText[index] = copy;
    SetText(text, index);
    return index;
}

CDUX_ZOTextEntry* CDUX_MSTextBtn::GetText(int i) { return i >= 0 && i < kSubObjects ? &m_aoTexts[i] : nullptr; }

void CDUX_MSTextBtn::SetText(const QWchar* text, int i) {
    // A null text returns before the update, so the field keeps its entry.
    if (!text || i < 0 || i >= kSubObjects) return;
    m_aoTexts[i].SetText(text, m_abCopyText[i]);
    UpdateButton();
}

void CDUX_MSTextBtn::SetReplacementColour(int i, u32 rgba, bool use) {
    if (i < 0 || i >= kSubObjects) return;
    m_auiReplacementColours[i] = rgba;
    m_abUseReplacement[i] = use;
    UpdateButton();
}

void CDUX_MSTextBtn::SpecRegisterObj(CQW_ZCallbackObj* obj, const char*, int i) {
    if (i < 0 || i >= kSubObjects || !m_abHasText[i] || !obj) return;
    CQW_ZDisplayList* list = obj->GetDisplayList();
    CQW_ZCharacterMng* table = list ? list->GetCharacterMng() : nullptr;
    if (!table) return;
    const u16 number = m_ausCharacters[i];
    // The look's own colour, before the object takes the field's character: where the
    // button made that character from its looks, each look gives the field its colour back
    // when it is shown (a number the movie defines itself keeps its colour).
    CQW_ZEditText* look = EditTextOf(obj);
    // Say the field uses 40 and the movie lacks it: the first look passes because 40 does not
    // exist yet, later looks because the made flag is set by then.
    const bool made = m_abMadeCharacter[i] || !table->Exist(number);
    // An object already on the field's character is left out, since that character may carry a
    // colour set by an update rather than the look's own.
    if (made && look && obj->GetCharacter() != table->GetCharacter(number)) {
        for (int s = 0; s < kStates; ++s)
            if (IsMyChildren(s, obj)) m_auiLookColours[s][i] = Pack(look->GetColor());
    }
    if (!table->Exist(number)) {
        CQW_ZEditText* source = EditTextOf(obj);
        // The source must be an edit text; with any other character the object stays as it was.
        if (!source) return;
        // The copy registers itself in the movie's table, which owns it from then on.
        if (!NOX_NEW CQW_ZEditText(number, *source)) return;
        m_abMadeCharacter[i] = true;
    }
    // Kept from before the switch, so that the reference count can be taken off the right
    // character.
    CQW_ZCharacter* old = obj->GetCharacter();
    obj->SetCharacterID(number);
    // An object already initialised holds a reference on its character: it moves along.
    if (obj->IsInitialized() && old != obj->GetCharacter()) {
        if (old) old->DecreaseReference();
        if (obj->GetCharacter()) obj->GetCharacter()->IncreaseReference();
    }
    if (CQW_ZEditText* own = EditTextOf(obj)) m_auiRegisteredColours[i] = Pack(own->GetColor());
}

void CDUX_MSTextBtn::SpecUpdateButton(int i) {
    if (i < 0 || i >= m_iSubObjects || !m_abHasText[i]) return;
    // Only the current state's object is touched; the others get their text and colour when their
    // state is shown and updated.
    CQW_ZCallbackInterface* cb = m_apoSubObjects[m_eState][i];
    CQW_ZPlacedObj* obj = cb ? cb->GetCallbackObj() : nullptr;
    if (!obj) return;
    CDUX_ZOTextEntry::ShowIn(obj, &m_aoTexts[i]);
    CQW_ZEditText* text = EditTextOf(obj);
    if (!text) return;
    const u32 lookColour = m_eState >= 0 && m_eState < kStates ? m_auiLookColours[m_eState][i] : 0u;
    // Zero marks a state with no recorded colour, so a look whose colour packs to 0 also falls
    // back to the registered one.
    const u32 own = lookColour ? lookColour : m_auiRegisteredColours[i];
    const u32 c = m_abUseReplacement[i] ? m_auiReplacementColours[i] : own;
    // Each cast keeps the low byte: 0x12345678 shifted by 16 is 0x1234, giving green 0x34.
    text->SetColor(static_cast<u8>(c >> 24), static_cast<u8>(c >> 16), static_cast<u8>(c >> 8), static_cast<u8>(c));
}
