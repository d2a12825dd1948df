// The audio page from the sample disc over a silent audio manager: the sliders and the
// speaker switch stepped by left and right, every step written and heard at once,
// "PCBTN_Back" undoing what was heard, "MAKE_CHANGES" marking what changed, a change
// stepped back confirming as going back, and only the value's notch drawn.
#include <gtest/gtest.h>

#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/CDUX_ZVAudio.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

// Drives the audio page from option values to what is seen and heard. Each test calls Open, which
// stores the options before the movie loads, then steps the page with pad frames or hands it
// transition requests directly. Results are read back from the view's controls, the live options
// and the mixer, so a step has to reach all three. SetUp does nothing in the rig, so nothing
// exists until Open has run.
class Audio : public TextMenuRig {
protected:
    // Opens the page over music and effects volumes and a speaker mode.
    void Open(int music, int effects, int speaker) {
        // Set before StartApp, which creates the audio manager only when this is true; TearDown
        // closes it on the same flag.
        withMusic = true;
        StartApp();
        settings = model->GetSettings();
        CDUXSettings::SAudioOptionsCfg* audio = settings->GetAudioOptionsCfg();
        audio->iMusicVolume = static_cast<int8_t>(music);
        audio->iEffectsVolume = audio->iEngineVolume = static_cast<int8_t>(effects);
        audio->iSpeakerMode = static_cast<int8_t>(speaker);
        // Cleared so that a 1 seen later comes from the test's own steps.
        audio->bAudioOptionsChanged = 0;
        settings->ApplyCfgChanges();
        LoadMovie("Menu\\audio.vxf");
        view = dynamic_cast<CDUX_ZVAudio*>(menu);
        ASSERT_NE(view, nullptr);
    }
    // Searches below the setting's button, because the settings share arrow names: "BTN_alza" is
    // checked in both the music and the special effects button. Null when either object is
    // missing.
    CQW_ZNavigationObj* Inside(const char* setting, const char* name) {
        CQW_ZPlacedObj* button = Find(movie, setting);
        return button ? dynamic_cast<CQW_ZNavigationObj*>(Find(button->GetFirstChild(), name)) : nullptr;
    }
    // The mixer holds a fraction of the option's 0 to 10 scale: option 7 reads as 0.7.
    float MixerVolume(int category) {
        return CQW_AudioManager::GetManager()->GetMixer()->GetCategory(category).fVolume;
    }
    const CDUXSettings::SAudioOptionsCfg& Live() const { return settings->GetAudioOptions(); }

    CDUXSettings* settings = nullptr;
    CDUX_ZVAudio* view = nullptr;
};

TEST_F(Audio, OpensOnTheOptionsWithTheThirdSliderAtZero) {
    Open(4, 8, 2);
    EXPECT_EQ(view->GetSlider(CDUX_ZVAudio::eMusic).GetVal(), 4);
    EXPECT_EQ(view->GetSlider(CDUX_ZVAudio::eSoundEffects).GetVal(), 8);
    EXPECT_EQ(view->GetSlider(CDUX_ZVAudio::eSpecialEffects).GetVal(), 0);
    EXPECT_EQ(view->GetModeSwitch().GetValue(), 2);
    ASSERT_EQ(Focus(), Find(movie, "BTN_music"));
    EXPECT_EQ(Text("TXT_desc"), "The volume of the music");
}

TEST_F(Audio, StepsOfEachSetting) {
    struct Case {
        const char* setting;
        int music, effects, speaker;
        const char* key;
        int slider;  // -1: the switch
        int want;
        // Null where the slider is already at its end, so no pressed arrow is checked.
        const char* arrow;
    };
    // Sliders stop at 0 and 10, while the switch wraps round its values 0 to 4: RIGHT from 4 gives
    // 0, LEFT from 0 gives 4. The special effects slider opens at 0 whatever the effects volume,
    // so RIGHT gives 1.
    const Case cases[] = {
        {"BTN_music", 5, 5, 0, "RIGHT", CDUX_ZVAudio::eMusic, 6, "BTN_alza"},
        {"BTN_music", 10, 5, 0, "RIGHT", CDUX_ZVAudio::eMusic, 10, nullptr},
        {"BTN_music", 0, 5, 0, "LEFT", CDUX_ZVAudio::eMusic, 0, nullptr},
        {"BTN_sound_eff", 5, 3, 0, "LEFT", CDUX_ZVAudio::eSoundEffects, 2, "BTN_abbassa"},
        {"BTN_special_eff", 5, 3, 0, "RIGHT", CDUX_ZVAudio::eSpecialEffects, 1, "BTN_alza"},
        {"BTN_audio_mode", 5, 5, 4, "RIGHT", -1, 0, "BTN_DX"},
        {"BTN_audio_mode", 5, 5, 0, "LEFT", -1, 4, "BTN_SX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.setting << " " << c.key);
        Open(c.music, c.effects, c.speaker);
        FocusOn(c.setting);
        Next(std::string("remote0 hold ") + c.key);
        Step();
        // Looked at while the key is still held, before the release frame below.
        if (c.arrow) {
            ASSERT_NE(Inside(c.setting, c.arrow), nullptr);
            EXPECT_EQ(Inside(c.setting, c.arrow)->GetState(), eBUTTON_PRESSED);
        }
        Next("remote0 hold none");
        Step();
        EXPECT_EQ(c.slider < 0 ? view->GetModeSwitch().GetValue() : view->GetSlider(c.slider).GetVal(), c.want);
        // Closes this case's application and audio manager, since the next case's Open starts new
        // ones.
        TearDown();
    }
}

TEST_F(Audio, EveryStepIsWrittenAndHeard) {
    Open(6, 5, 1);
    // The music button has the focus on opening, so no FocusOn is needed: 6 becomes 7.
    Press("RIGHT");
    EXPECT_EQ(Live().iMusicVolume, 7);
    EXPECT_FLOAT_EQ(MixerVolume(CQW_Mixer::eCat_Music), 0.7f);
    EXPECT_EQ(Live().bAudioOptionsChanged, 1);
    FocusOn("BTN_sound_eff");
    Press("LEFT");
    // One slider writes both the effects and the engine volume.
    EXPECT_EQ(Live().iEffectsVolume, 4);
    EXPECT_EQ(Live().iEngineVolume, 4);
    EXPECT_FLOAT_EQ(MixerVolume(CQW_Mixer::eCat_Sfx), 0.4f);
    FocusOn("BTN_audio_mode");
    Press("RIGHT");
    EXPECT_EQ(Live().iSpeakerMode, 2);
}

TEST_F(Audio, BackUndoesWhatWasHeard) {
    Open(6, 5, 1);
    Press("RIGHT");
    FocusOn("BTN_audio_mode");
    Press("RIGHT");
    ASSERT_FLOAT_EQ(MixerVolume(CQW_Mixer::eCat_Music), 0.7f);
    EXPECT_EQ(Request("PCBTN_Back"), -1);
    EXPECT_EQ(Live().iMusicVolume, 6);
    EXPECT_EQ(Live().iSpeakerMode, 1);
    EXPECT_EQ(Live().bAudioOptionsChanged, 0);
    EXPECT_EQ(settings->GetGameOptions().bGameOptionsChanged, 0);
    EXPECT_FLOAT_EQ(MixerVolume(CQW_Mixer::eCat_Music), 0.6f);
}

TEST_F(Audio, MakeChangesMarksWhatDiffers) {
    Open(6, 5, 1);
    Press("RIGHT");
    // With a real change pending, confirm passes on and queues nothing; the options are settled by
    // "MAKE_CHANGES".
    EXPECT_EQ(Request("PCBTN_confirm"), -1);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Request("MAKE_CHANGES"), -1);
    EXPECT_EQ(Live().bAudioOptionsChanged, 1);
    EXPECT_EQ(settings->GetGameOptions().bGameOptionsChanged, 0);
    EXPECT_EQ(settings->GetAudioOptionsSnapshot().iMusicVolume, 7);
}

TEST_F(Audio, AVolumeSteppedBackConfirmsAsGoingBack) {
    Open(6, 5, 1);
    Press("RIGHT");
    ASSERT_EQ(Live().bAudioOptionsChanged, 1);
    Press("LEFT");
    EXPECT_EQ(Live().iMusicVolume, 6);
    // The flag follows the difference from the opening values, not the fact of a step: 6 to 7 and
    // back to 6 clears it.
    EXPECT_EQ(Live().bAudioOptionsChanged, 0);
    // Refused with 0, and "PCBTN_Back" waits in its place.
    EXPECT_EQ(Request("PCBTN_Confirm"), 0);
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"PCBTN_Back", 100}}));
}

TEST_F(Audio, SettingButtonsStandForTheConfirmButtonAndArrowsPassOn) {
    Open(6, 5, 1);
    ExpectSettingConfirmsAndArrowsPass("BTN_music", {"BTN_alza", "btn_abbassa", "BTN_DX", "BTN_SX"});
}

// Notch k of the first slider is at stage x 227 + 18 k (its middle), y 78 to 102 (row 113
// on the screen); only the value's notch is drawn, the focused button's amber elsewhere.
TEST_F(Audio, OnlyTheValuesNotchIsDrawn) {
    withDevice = true;
    Open(5, 5, 0);
    Step(2);
    const std::vector<u8> picture = DrawnFrame();
    const std::vector<u8> notch = ShownColour(60, 220, 120), button = ShownColour(200, 160, 40);
    // Value 5 puts the notch at x 227 + 90 = 317; the other ten points show the button's colour.
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(PixelAt(picture, 227 + 18 * k, 113), k == 5 ? notch : button) << k;
}

}  // namespace
