// The audio page ("Menu\audio."): music, sound effects and special effects volumes on
// sliders of eleven notches (0 to 10, only the notch of the value shown, between the
// arrows "BTN_abbassa" and "BTN_alza"), and the speaker mode on a switch. Every left or
// right writes the live audio options and applies them, so the player hears the change
// at once; "PCBTN_Back" puts the options as they were when the page opened back and
// applies them; "MAKE_CHANGES" marks what changed for the flow's save.
#pragma once
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"
#include "Main/Model/CDUXSettings.h"

class CDUX_ZVAudio : public CDUX_ZVTextMenu {
public:
    enum ESetting { eMusic, eSoundEffects, eSpecialEffects, eAudioMode, eSettings };
    static constexpr int kSliders = 3;

    CDUX_ZVAudio(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVAudio() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    // Left and right step the focused setting, then the options are written and applied.
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    bool IncreaseValue();
    bool DecreaseValue();

    const CDUX_ZOSlider& GetSlider(int i) const { return *m_apoSliders[i]; }
    const CDUX_ZOLabelSwitch& GetModeSwitch() const { return *m_poMode; }

private:
    bool StepFocused(int direction);
    // The live audio options from the widgets, marked changed when they differ from the
    // snapshot, then applied.
    void WriteLiveOptions();
    // A slider's value as a volume of 0 to 10.
    static int8_t Volume(const CDUX_ZOSlider& slider);

    CDUX_ZOSlider* m_apoSliders[kSliders];
    CDUX_ZOLabelSwitch* m_poMode;
    CDUXSettings::SAudioOptionsCfg* m_poAudio = nullptr;
};
