// The audio page ("Menu\audio."): music, sound effects and special effects volumes on
// sliders of eleven notches (0 to 10, only the notch of the value shown, between the
// arrows "BTN_abbassa" and "BTN_alza"), and the speaker mode on a switch. Every left or
// right writes the live audio options and applies them, so the player hears the change
// at once; "PCBTN_Back" puts the options as they were when the page opened back and
// applies them; "MAKE_CHANGES" marks what changed for the flow's save.
#pragma once
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"
#include "Main/Screens/Options/CDUX_ZVOptionPage.h"
#include "Main/Model/CDUXSettings.h"

class CDUX_ZVAudio : public CDUX_ZVOptionPage {
public:
    enum ESetting { eMusic, eSoundEffects, eSpecialEffects, eAudioMode, eSettings };
    static constexpr int kSliders = 3;

    CDUX_ZVAudio(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVAudio() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    const CDUX_ZOSlider& GetSlider(int i) const { return *m_apoSliders[i]; }
    const CDUX_ZOLabelSwitch& GetModeSwitch() const { return *m_poMode; }

protected:
    // A slider moved by one (stopping at its ends) or the speaker switch stepped.
    bool StepFocused(int direction) override;
    // The live audio options from the widgets, marked changed when they differ from the
    // snapshot, then applied: every left or right is heard at once.
    void AfterStep() override;
    bool IsArrowName(const char* name) const override;
    // The game options and the levels as the snapshot holds them.
    bool IsUnchanged(CDUXSettings& settings) override;
    // Marks what changed, takes the options as the snapshot and applies them.
    void MakeChanges(CDUXSettings& settings) override;
    // Puts the snapshot back, markers 0, and applies it.
    void GoBack(CDUXSettings& settings) override;

private:
    // A slider's value as a volume of 0 to 10.
    static int8_t Volume(const CDUX_ZOSlider& slider);

    CDUX_ZOSlider* m_apoSliders[kSliders];
    CDUX_ZOLabelSwitch* m_poMode;
    CDUXSettings::SAudioOptionsCfg* m_poAudio = nullptr;
};
