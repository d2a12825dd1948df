// The head button of a sub-menu: a text button that also keeps the interfaces of its
// right and left arrows ("BTN_dx", "BTN_sx"), which never take the focus.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"

class CDUX_ZOSubMenuButton : public CDUX_MSTextBtn {
public:
    CDUX_ZOSubMenuButton(CQW_ZView* view, const char* name, const char* textField, unsigned short character,
                         const QWchar* text, bool copy)
        : CDUX_MSTextBtn(view, name, textField, character, text, copy) {}
    ~CDUX_ZOSubMenuButton() override = default;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    CQW_ZCallbackInterface* GetRightArrow() const { return m_poRightArrow; }
    CQW_ZCallbackInterface* GetLeftArrow() const { return m_poLeftArrow; }

protected:
    CQW_ZCallbackInterface* m_poRightArrow = nullptr;
    CQW_ZCallbackInterface* m_poLeftArrow = nullptr;
};
