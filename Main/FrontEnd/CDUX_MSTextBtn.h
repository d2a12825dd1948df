// A multi-object button whose sub-objects may be text fields: each field shows a text
// entry of the button's own, in a colour of its own. Every field gets a private copy of
// its edit-text character under a number the view chooses, so that buttons that share
// one edit text in the movie still show their own texts and colours.
#pragma once
#include "Main/FrontEnd/CDUX_MultiObjBtn.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Platform/Types.h"

class CDUX_MSTextBtn : public CDUX_MultiObjBtn {
public:
    // State 0 is the object name; with a text field name, its first text field.
    CDUX_MSTextBtn(CQW_ZView* view, const char* name, const char* textField, unsigned short character,
                   const QWchar* text, bool copy);
    ~CDUX_MSTextBtn() override;

    // The field's index; -1 when the button has no room.
    virtual int AddTextField(const char* name, unsigned short character, const QWchar* text, bool copy);
    virtual CDUX_ZOTextEntry* GetText(int i);
    // A null text changes nothing.
    virtual void SetText(const QWchar* text, int i);
    void SpecRegisterObj(CQW_ZCallbackObj* obj, const char* name, int i) override;
    void SpecUpdateButton(int i) override;

    // Colours as 0xRRGGBBAA: the replacement one is used while its flag is set.
    void SetReplacementColour(int i, u32 rgba, bool use);
    u32 GetRegisteredColour(int i) const { return i >= 0 && i < kSubObjects ? m_auiRegisteredColours[i] : 0; }

protected:
    CDUX_ZOTextEntry m_aoTexts[kSubObjects];
    bool m_abCopyText[kSubObjects];
    bool m_abHasText[kSubObjects];
    u16 m_ausCharacters[kSubObjects];
    u32 m_auiReplacementColours[kSubObjects];
    u32 m_auiRegisteredColours[kSubObjects];
    bool m_abUseReplacement[kSubObjects];
    // The colour each state's look gives the field in the movie (0 where no look of that
    // state registered): the looks share the field's one character, so a look whose text is
    // coloured otherwise (a locked row's grey) gets its colour back when it is shown.
    u32 m_auiLookColours[kStates][kSubObjects] = {};
    bool m_abMadeCharacter[kSubObjects] = {};
};
