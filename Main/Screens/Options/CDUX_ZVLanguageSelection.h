// The language screen ("Menu\language_menu.", "Menu\language_selection." and their "_US"
// copies): eight language buttons, opened with the focus on the language in use. A
// language button works as the confirm button; confirming the language in use goes back
// ("PCBTN_Back"); "MAKE_CHANGES", which the flow's dialog sends when the player keeps
// the change, switches the language and drops the preloaded menu texts.
#pragma once
#include <cstdint>

#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVLanguageSelection : public CDUX_ZVTextMenu {
public:
    static constexpr int kButtons = 8;

    CDUX_ZVLanguageSelection(CQW_ZFlashFile* file, int* focusStore);

    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // The button of a game language (the American French and Spanish are swapped on the
    // screen); 0 for a value outside the eight.
    static int LanguageToButton(int language);
    // The game language of a button, the same table read the other way.
    static int ButtonToLanguage(int button);
    int8_t GetLanguageAtStart() const { return m_cLanguage; }

protected:
    // The button of the language in use takes the focus as it registers.
    void TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) override;

private:
    // The options' language as the screen opens (the snapshot taken): 8 and above as 0.
    static int8_t OpeningLanguage();

    int8_t m_cLanguage;
};
