// The save-device groups over a test device: damaged saves and their deletion, the
// autosave switches, the autosave's slot choice, and the waits that must end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FSMLib/FSMID.h"
#include "Main/Flow/Saves/CMCSaveActions.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Model/CDUXSettings.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Flow/Saves/SaveFlowRig.h"

using namespace SaveFlowTest;

namespace {

typedef CGDController G;

class SaveFlows : public SaveFlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        SaveFlowRig::SetUp();
    }
    void Prepare() {
        Renew();
        device = DeviceState();
        UseTestDevice(&device);
    }
    CDUX_WIISaveSlotManager& Slots() { return controller->GetSavingSupport().GetSlotManager(); }
    // A good image of the live settings and empty slots, as the device holds it.
    void HoldGoodSave() {
        ASSERT_EQ(Slots().FillWithEmptyData(), 1);
        device.content.assign(Slots().GetFileVersion(), 0);
        ASSERT_EQ(Slots().CopyToBuffer(device.content.data()), 1);
        device.version = std::to_string(device.content.size());
        device.saveResult = SAVEGAME_OK;
        Slots().Uninit();
    }
    bool IsDialog(const char* textKey) {
        CQW_GDController::CZDialog* dialog = Dialog();
        return dialog && dialog->m_oText.m_iTextId == Key(textKey);
    }
    bool IsState(const char* name) { return Current() && Current()->GetId() == FSMID(name); }
    // Frames until the flow leaves the current state: the seconds it stayed.
    float SecondsIn(int limit = 600) { return RunWhile(Current(), limit) * kDt; }

    DeviceState device;
};

}  // namespace

TEST_F(SaveFlows, ADamagedSaveIsRefusedAndCanBeDeleted) {
    struct Damage {
        const char* what;
        std::function<void(DeviceState&)> spoil;
    };
    const std::vector<Damage> damages = {
        {"a flipped byte", [](DeviceState& d) { d.content[d.content.size() / 2] ^= 0x40; }},
        {"a version text smaller than the content",
         [](DeviceState& d) { d.version = std::to_string(d.content.size() - 1); }},
        {"a version text larger than the content",
         [](DeviceState& d) { d.version = std::to_string(d.content.size() + 1); }},
        {"a negative version text", [](DeviceState& d) { d.version = "-" + d.version; }},
        {"a version text that is no number", [](DeviceState& d) { d.version = "v2"; }},
        {"a file cut short", [](DeviceState& d) {
             d.content.resize(d.content.size() / 3);
             d.version = std::to_string(d.content.size());
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Prepare();
        HoldGoodSave();
        damage.spoil(device);
        Place(&G::SettingsLoaderCore);
        EnterGroup();
        ASSERT_TRUE(IsDialog("SAVE_SETACCESSING"));
        for (int i = 0; i < 300 && !IsDialog("SAVE_SETCORRUPTED"); ++i) Frame();
        ASSERT_TRUE(IsDialog("SAVE_SETCORRUPTED"));
        EXPECT_FALSE(Slots().IsLoaded());

        // Delete (button 3), YES: the notice stays 1.5 s, then the check finds no save
        // and room for one.
        Press(3);
        ASSERT_TRUE(IsDialog("SAVE_SETDELETE"));
        Press(2);
        for (int i = 0; i < 300 && !IsDialog("SAVE_DELETECOMPLETED"); ++i) Frame();
        ASSERT_TRUE(IsDialog("SAVE_DELETECOMPLETED"));
        EXPECT_EQ(device.deletes, 1);
        ExpectNotice(SecondsIn());
        EXPECT_EQ(ExitReached(), "PROCEED_MC");
    }
}

TEST_F(SaveFlows, AReadThatFailsWithAnyCodeEndsTheBusyDialog) {
    Prepare();
    HoldGoodSave();
    device.readResult = 3;
    Place(&G::SettingsFirstLoad);
    EnterGroup();
    for (int i = 0; i < 300 && !IsDialog("SAVE_SETNOTLOADED"); ++i) Frame();
    EXPECT_TRUE(IsDialog("SAVE_SETNOTLOADED"));
}

TEST_F(SaveFlows, SettingsOfAThirdVersionAreNotApplied) {
    Prepare();
    CDUXSettings* settings = controller->GetGameModel()->GetSettings();
    ASSERT_NE(settings, nullptr);
    HoldGoodSave();
    // The image's first word is the settings' version.
    std::vector<unsigned char> image = device.content;
    image[0] = image[1] = image[2] = 0;
    image[3] = 3;
    EXPECT_EQ(Slots().ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())), 0);
    settings->GetAudioOptionsCfg()->iMusicVolume = 4;
    const CDUXSettings::SGameOptionsCfg game = settings->GetGameOptions();
    Add<G::CLoadSettings>("apply");
    Start();
    EXPECT_EQ(Take().back(), "event BACK");
    EXPECT_EQ(settings->GetAudioOptions().iMusicVolume, 4);
    EXPECT_TRUE(settings->GetGameOptions() == game);
}

TEST_F(SaveFlows, AutosaveGivenUpKeepsTheLoadersFromTheDevice) {
    for (bool skip : {true, false}) {
        const Builder builder = skip ? Builder(&G::SettingsLoadSkipCore) : Builder(&G::SettingsLoaderCore);
        Prepare();
        HoldGoodSave();
        // YES on the question before backing out: autosave off for good.
        device.memoryCard = false;
        Place(builder);
        EnterGroup();
        ASSERT_TRUE(IsDialog("SAVE_NOMC"));
        Press(skip ? 3 : 2);
        ASSERT_TRUE(IsDialog("SAVE_ASDISABLERQ"));
        Press(2);
        ASSERT_TRUE(IsDialog("SAVE_ASDISABLED"));
        ExpectNotice(SecondsIn());
        EXPECT_EQ(ExitReached(), "BACK_MC");
        EXPECT_TRUE(g_bAutosaveDisabled);
        EXPECT_FALSE(controller->IsAutosaveEnabled());

        // Entered again, with a working device: no device call, "SKIP_MC".
        Renew();
        device = DeviceState();
        UseTestDevice(&device);
        Place(builder);
        EnterGroup();
        EXPECT_EQ(ExitReached(), "SKIP_MC");
        EXPECT_EQ(device.calls, 0);
        g_bAutosaveDisabled = false;
    }
}

TEST_F(SaveFlows, AManualSaveTurnsAutosaveBackOnAndTheAutosaveThenWrites) {
    Prepare();
    g_bAutosaveDisabled = true;
    controller->SetAutosaveEnabled(false);
    ASSERT_EQ(Slots().FillWithEmptyData(), 1);
    Place(&G::SettingsSaverCore);
    EnterGroup();
    ASSERT_TRUE(IsDialog("SAVE_SETSAVING"));
    for (int i = 0; i < 300 && !IsDialog("SAVE_ASENABLED"); ++i) Frame();
    ASSERT_TRUE(IsDialog("SAVE_ASENABLED"));
    EXPECT_EQ(device.writes, 1);
    EXPECT_EQ(device.version, std::to_string(device.content.size()));
    ExpectNotice(SecondsIn());
    EXPECT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_TRUE(controller->IsAutosaveEnabled());
    EXPECT_TRUE(g_bAutosaveDisabled);

    // The autosave group follows the controller's byte: it reads the save and writes.
    CFSMState* exit = named["PROCEED_MC"];
    CFSMGroup* autosave = controller->SetAutoSave();
    ASSERT_NE(autosave, nullptr);
    ASSERT_TRUE(named["movies"]->AddState(autosave));
    Go(exit, "autosave", autosave);
    Go(autosave, "PROCEED_MC", named["home"]);
    Slots().Uninit();
    PostView("autosave");
    Frame();
    for (int i = 0; i < 600 && Current() != named["home"]; ++i) Frame();
    EXPECT_EQ(Current(), named["home"]);
    EXPECT_EQ(device.writes, 2);
    EXPECT_GE(device.opens, 1);
    EXPECT_EQ(controller->GetSavingSupport().GetManager(), nullptr);
}

TEST_F(SaveFlows, TheAutosaveChoosesItsSlot) {
    struct SlotCase {
        const char* what;
        std::function<void(CDUX_WIISaveSlotManager&)> prepare;
        int32_t slot;  // -1: none, "MCGOTO_SAVE"
    };
    auto use = [](CDUX_WIISaveSlotManager& slots, std::initializer_list<int> used) {
        ASSERT_EQ(slots.FillWithEmptyData(), 1);
        slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
        for (int s : used) {
            slots.SetCurrentIndex(s);
            ASSERT_EQ(slots.SaveCurrentGame(NOX::SCalendarTime()), 1);
        }
        slots.SetCurrentIndex(-1);
        // No profile being played.
        ASSERT_EQ(slots.SaveCurrentGame(NOX::SCalendarTime()), 0);
    };
    const std::vector<SlotCase> cases = {
        {"nothing loaded", [](CDUX_WIISaveSlotManager&) {}, 0},
        {"slots 0 and 2 free", [&](CDUX_WIISaveSlotManager& s) { use(s, {1, 3, 4}); }, 0},
        {"slot 0 used, 2 free", [&](CDUX_WIISaveSlotManager& s) { use(s, {0, 1, 3, 4}); }, 2},
        {"all five used", [&](CDUX_WIISaveSlotManager& s) { use(s, {0, 1, 2, 3, 4}); }, -1},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        c.prepare(Slots());
        EXPECT_EQ(G::CMCAutoSettingsSaver::ChooseSlot(Slots()), c.slot);
    }

    // In the group, with the save held and autosave on: nothing read; all slots used:
    // the device refreshed and "GOTO_SAVE" with nothing written.
    Prepare();
    use(Slots(), {0, 1, 2, 3, 4});
    Place(&G::SetAutoSave);
    EnterGroup();
    EXPECT_EQ(ExitReached(), "GOTO_SAVE");
    EXPECT_EQ(device.opens, 0);
    EXPECT_EQ(device.writes, 0);
    EXPECT_NE(controller->GetSavingSupport().GetCurrentDevice(), nullptr);

    // Slots free: written at once, without reading.
    Prepare();
    use(Slots(), {1, 3, 4});
    Place(&G::SetAutoSave);
    EnterGroup();
    for (int i = 0; i < 300 && ExitReached().empty(); ++i) Frame();
    EXPECT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_EQ(device.opens, 0);
    EXPECT_EQ(device.writes, 1);
    EXPECT_EQ(Slots().GetLastGameSlot(), 0);
}

TEST_F(SaveFlows, AStartUpDialogLeftAloneEndsTheFirstLoadAtFortySeconds) {
    CDUX_GameModel* model = app.model ? app.model : (app.model = controller->GetGameModel());
    const int phase = model->GetStartupState();
    for (bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried at 39 s" : "left alone");
        Prepare();
        if (app.model != model) app.model = model = controller->GetGameModel();
        model->SetStartupState(1);
        device.memoryCard = false;
        Place(&G::SettingsFirstLoad);
        EnterGroup();
        ASSERT_TRUE(IsDialog("SAVE_NOMC"));
        int frames = 0;
        const int at39 = static_cast<int>(39.0f / kDt);
        for (; frames < at39 && ExitReached().empty(); ++frames) Frame();
        EXPECT_EQ(ExitReached(), "");
        if (retry) {
            // What a press of the dialog does: the start-up's idle prompts end.
            model->SetStartupState(2);
            Press(1);
            ASSERT_TRUE(IsDialog("SAVE_NOMC"));
            for (int i = 0; i < static_cast<int>(45.0f / kDt) && ExitReached().empty(); ++i) Frame();
            EXPECT_EQ(ExitReached(), "");
        } else {
            for (; frames < static_cast<int>(41.0f / kDt) && ExitReached().empty(); ++frames) Frame();
            EXPECT_EQ(ExitReached(), "NO_INTERACTION");
            EXPECT_GE(frames * kDt, 40.0f - 2 * kDt);
        }
    }
    model->SetStartupState(phase);
    if (app.model == controller->GetGameModel()) app.model = nullptr;
}

TEST_F(SaveFlows, AFormatThatLeavesTheDeviceUnformattedFails) {
    Prepare();
    device.formatted = false;
    Place(&G::SettingsSaverCore);
    EnterGroup();
    ASSERT_TRUE(IsDialog("SAVE_UNFORMATTED"));
    Press(3);
    ASSERT_TRUE(IsDialog("SAVE_FORMAT"));
    Press(2);
    for (int i = 0; i < 300 && !IsDialog("SAVE_NOFORMAT"); ++i) Frame();
    EXPECT_TRUE(IsDialog("SAVE_NOFORMAT"));
}

TEST_F(SaveFlows, TheFourAnswersToADamagedSaveInTheLoadThatMayBeSkipped) {
    // Retry, delete, go on without the save, back: the last two ask first while autosave
    // is on and leave at once while it is off.
    const struct {
        int button;
        bool autosave;
        const char* leadsTo;  // a state's name, or "exit:" and the group's exit
    } answers[] = {
        {1, true, "SettingsCorrupted"},  {2, true, "DeleteQ"},           {3, true, "SWarnAutoSDis"},
        {3, false, "exit:SKIP_MC"},      {4, true, "BWarnAutoSDis"},     {4, false, "exit:BACK_MC"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(std::to_string(a.button) + (a.autosave ? " with autosave on" : " with autosave off"));
        Prepare();
        device.saveResult = SAVEGAME_CORRUPTED_FILE;
        controller->SetAutosaveEnabled(a.autosave);
        Place(&G::SettingsLoadSkipCore);
        EnterGroup();
        ASSERT_TRUE(IsState("SettingsCorrupted"));
        CDUX_ZVDialog* view = DialogView(Dialog());
        ASSERT_NE(view, nullptr);
        const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(view->GetModel());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->iButtons, 4);
        for (int b = 1; b <= 6; ++b) EXPECT_EQ(view->HasButtonText(b), b <= 4) << b;

        CFSMState* corrupted = Current();
        const int opens = device.opens;
        Press(a.button);
        // The answer reaches the flow once the dialog's exit has played.
        for (int i = 0; i < 120 && Current() == corrupted && device.opens == opens; ++i) Frame();
        const std::string leadsTo = a.leadsTo;
        if (leadsTo.rfind("exit:", 0) == 0) {
            EXPECT_EQ(ExitReached(), leadsTo.substr(5));
        } else {
            EXPECT_TRUE(IsState(a.leadsTo)) << (Current() ? Current()->GetId() : 0);
        }
        // Only a retry looks at the device again.
        EXPECT_EQ(device.opens, opens + (a.button == 1 ? 1 : 0));
    }
}

// The autosave after a career event meeting a full device or a damaged save: each problem
// says it is the autosave's, offers retry and giving up autosave (and deleting a damaged
// save), and each answer leads where the player was told: retry asks the device again,
// NO to giving up asks again, YES goes on without saving, a deleted save is written anew.
TEST_F(SaveFlows, TheAutosaveMeetingAFullDeviceOrADamagedSave) {
    // The dialog's subtitle and its buttons' answers (rows of "SAVE_ANSWER").
    auto expectProblem = [&](const char* state, std::vector<u16> answers) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(IsState(state));
        CQW_GDController::CZDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_oSubTitle.m_iTextId, Key("SAVE_AUTOSAVE"));
        for (size_t b = 0; b < CQW_GDController::CZDialog::kButtons; ++b) {
            const CDUX_ZOTextEntry& button = dialog->m_aoButtons[b];
            if (b >= answers.size()) {
                EXPECT_TRUE(CQW_GDController::CZDialog::IsEmpty(button)) << b;
                continue;
            }
            EXPECT_EQ(button.m_iTextId, Key("SAVE_ANSWER")) << b;
            EXPECT_EQ(button.m_usRow, answers[b]) << b;
        }
    };
    const std::vector<u16> retryOrGiveUp = {1, 0};

    // A full device: retry finds it full again; room made, retry writes the save.
    Prepare();
    device.fits = false;
    device.neededBlocks = 3;
    Place(&G::SetAutoSave);
    EnterGroup();
    for (int i = 0; i < 300 && !IsState("NotEnoughtSpace"); ++i) Frame();
    expectProblem("NotEnoughtSpace", retryOrGiveUp);
    Press(1);
    for (int i = 0; i < 300 && !IsState("NotEnoughtSpace"); ++i) Frame();
    expectProblem("NotEnoughtSpace", retryOrGiveUp);
    device.fits = true;
    Press(1);
    for (int i = 0; i < 600 && ExitReached().empty(); ++i) Frame();
    EXPECT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_EQ(device.writes, 1);
    EXPECT_TRUE(controller->IsAutosaveEnabled());

    // A full device, autosave given up: NO asks the device again, YES goes on unsaved.
    Prepare();
    device.fits = false;
    device.neededBlocks = 3;
    Place(&G::SetAutoSave);
    EnterGroup();
    for (int i = 0; i < 300 && !IsState("NotEnoughtSpace"); ++i) Frame();
    expectProblem("NotEnoughtSpace", retryOrGiveUp);
    Press(2);
    ASSERT_TRUE(IsDialog("SAVE_ASDISABLERQ"));
    Press(1);
    for (int i = 0; i < 300 && !IsState("NotEnoughtSpace"); ++i) Frame();
    expectProblem("NotEnoughtSpace", retryOrGiveUp);
    Press(2);
    ASSERT_TRUE(IsDialog("SAVE_ASDISABLERQ"));
    Press(2);
    ASSERT_TRUE(IsDialog("SAVE_ASDISABLED"));
    ExpectNotice(SecondsIn());
    for (int i = 0; i < 300 && ExitReached().empty(); ++i) Frame();
    EXPECT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_EQ(device.writes, 0);
    EXPECT_FALSE(controller->IsAutosaveEnabled());
    EXPECT_TRUE(g_bAutosaveDisabled);
    g_bAutosaveDisabled = false;

    // A damaged save: retry reads it again; NO to deleting it comes back; deleted, the
    // autosave writes a new save.
    Prepare();
    HoldGoodSave();
    device.content[device.content.size() / 2] ^= 0x40;
    Place(&G::SetAutoSave);
    EnterGroup();
    for (int i = 0; i < 300 && !IsState("SettingsCorrupted"); ++i) Frame();
    expectProblem("SettingsCorrupted", {1, 0, 4});
    Press(1);
    for (int i = 0; i < 300 && !IsState("SettingsCorrupted"); ++i) Frame();
    expectProblem("SettingsCorrupted", {1, 0, 4});
    Press(3);
    ASSERT_TRUE(IsDialog("SAVE_SETDELETE"));
    Press(1);
    expectProblem("SettingsCorrupted", {1, 0, 4});
    Press(3);
    ASSERT_TRUE(IsDialog("SAVE_SETDELETE"));
    Press(2);
    for (int i = 0; i < 300 && !IsDialog("SAVE_DELETECOMPLETED"); ++i) Frame();
    ASSERT_TRUE(IsDialog("SAVE_DELETECOMPLETED"));
    EXPECT_EQ(device.deletes, 1);
    for (int i = 0; i < 600 && ExitReached().empty(); ++i) Frame();
    EXPECT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_EQ(device.writes, 1);
    EXPECT_TRUE(controller->IsAutosaveEnabled());
}
