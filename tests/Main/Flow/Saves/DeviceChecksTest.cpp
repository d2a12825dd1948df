// The device checks over a test device: the event each check raises for each finding,
// and the dialog each finding opens in every group that reads or writes the save.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GenericLib/QWChar.h"
#include "Main/Flow/Saves/CMCDeviceChecks.h"
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Main/Flow/Saves/SaveFlowRig.h"

using namespace SaveFlowTest;

namespace {

typedef CGDController G;

// One row of the table. The set function changes a default DeviceState, so what a row leaves alone
// stays healthy: connected, formatted, with room, and no save found. When listed is false the
// state is still prepared, but no device ever carries it to the library.
struct Finding {
    const char* what;
    std::function<void(DeviceState&)> set;
    bool listed;  // false: the library lists no device
    // The event of CMCSettingsLoader, CMCAutoSettingsLoader, CMCSettingsSaver.
    const char* events[3];
    // What each group then shows: "TEXT_KEY/buttons", "space:<number>/buttons" for the
    // composed space text, or "exit:<event>". Groups: first load, load that may be
    // skipped, loader core, saver core, delete-saver, autosave.
    const char* shown[6];
};

// Built once and shared by the tests. The order of the rows matters, because two tests pick theirs
// by position: row 1 is "not a memory device" and row 6 is "no save, with room". A new row belongs
// at the end, or those indices must move with it.
const std::vector<Finding>& Findings() {
    static const std::vector<Finding> findings = {
        {"not connected", [](DeviceState& d) { d.connected = false; }, true,
         {"MCPROCEED", "MCNODEVICE", "MCNODEVICE"},
         {"exit:PROCEED_MC", "exit:PROCEED_MC", "exit:PROCEED_MC", "SAVE_CONNECTED/2", "SAVE_CONNECTED/2", "SAVE_CONNECTED/2"}},
        {"not a memory device", [](DeviceState& d) { d.memoryCard = false; }, true,
         {"MCNOMEMORYCARD", "MCNOMEMORYCARD", "MCNOMEMORYCARD"},
         {"SAVE_NOMC/2", "SAVE_NOMC/3", "SAVE_NOMC/2", "SAVE_NOMC/2", "SAVE_NOMC/2", "SAVE_NOMC/2"}},
        {"hardware fault", [](DeviceState& d) { d.hwOk = false; }, true,
         {"MCDAMAGED", "MCDAMAGED", "MCDAMAGED"},
         {"SAVE_HWOK/2", "SAVE_HWOK/3", "SAVE_HWOK/2", "SAVE_HWOK/2", "SAVE_HWOK/2", "SAVE_HWOK/2"}},
        {"unformatted", [](DeviceState& d) { d.formatted = false; }, true,
         {"MCPROCEED", "MCPROCEED", "MCNOFORMAT"},
         {"exit:PROCEED_MC", "exit:PROCEED_MC", "exit:PROCEED_MC", "SAVE_UNFORMATTED/3", "SAVE_UNFORMATTED/3", "SAVE_SETSAVING/0"}},
        {"damaged save", [](DeviceState& d) { d.saveResult = SAVEGAME_CORRUPTED_FILE; }, true,
         {"MCDATACORRUPT", "MCDATACORRUPT", "MCDATACORRUPT"},
         {"SAVE_SETCORRUPTED/3", "SAVE_SETCORRUPTED/4", "SAVE_SETCORRUPTED/3", "SAVE_CHECKCORRUPTED/3",
          "SAVE_CHECKCORRUPTED/3", "SAVE_SETCORRUPTED/3"}},
        {"a save", [](DeviceState& d) { d.saveResult = SAVEGAME_OK; }, true,
         {"MCLOADSETTINGS", "MCLOADSETTINGS", "MCSAVESETTINGS"},
         {"SAVE_SETLOADING/0", "SAVE_SETLOADING/0", "SAVE_SETACCESSING/0", "SAVE_SETSAVING/0", "SAVE_SETDELETING/0", "SAVE_SETACCESSING/0"}},
        {"no save, with room", [](DeviceState&) {}, true,
         {"MCPROCEED", "MCPROCEED", "MCSAVESETTINGS"},
         {"exit:PROCEED_MC", "exit:PROCEED_MC", "exit:PROCEED_MC", "SAVE_SETSAVING/0", "SAVE_SETDELETING/0", "SAVE_SETSAVING/0"}},
        {"9 blocks missing", [](DeviceState& d) { d.fits = false, d.neededBlocks = 9; }, true,
         {"MCNOTSPACE", "MCNOTSPACE", "MCNOTSPACE"},
         {"space:2/2", "space:2/3", "space:2/2", "space:2/2", "space:2/2", "space:2/2"}},
        {"8 blocks missing", [](DeviceState& d) { d.fits = false, d.neededBlocks = 8; }, true,
         {"MCNOTSPACE", "MCNOTSPACE", "MCNOTSPACE"},
         {"space:1/2", "space:1/3", "space:1/2", "space:1/2", "space:1/2", "space:1/2"}},
        {"only file entries missing", [](DeviceState& d) { d.fits = false, d.neededBlocks = 0; }, true,
         {"MCNOTINODES", "MCNOTSPACE", "MCNOTINODES"},
         {"SAVE_NOINODES/2", "space:0/3", "space:0/2", "space:0/2", "space:0/2", "space:0/2"}},
        {"no device listed", [](DeviceState&) {}, false,
         {"MCNODEVICE", "MCNODEVICE", "MCNODEVICE"},
         {"SAVE_CONNECTED/2", "SAVE_CONNECTED/3", "SAVE_CONNECTED/2", "SAVE_CONNECTED/2", "SAVE_CONNECTED/2",
          "SAVE_CONNECTED/2"}},
    };
    return findings;
}

class DeviceChecks : public SaveFlowRig {
protected:
    void SetUp() override {
        // Set ahead of the base call, as SaveFlowRig does with withDevice, so the flag is already
        // in place when FlowRig::SetUp runs.
        withCareer = false;
        SaveFlowRig::SetUp();
    }
    // A fresh controller and test device for the finding.
    void Prepare(const Finding& f) {
        // The controller is renewed before the library is swapped, so the new library is in place
        // before any state or group is built on the new controller. References taken from the old
        // controller must not be kept across this call.
        Renew();
        // Findings change just their own fields, so without this reset the previous row's flags
        // and call counts would leak into the next. The assignment keeps the object's address,
        // which the test device points to.
        device = DeviceState();
        f.set(device);
        // A null state still installs a test library, but one with an empty device list, so
        // GetFirstMemDevice returns null. That is a different finding from a listed device that
        // answers "not connected".
        UseTestDevice(f.listed ? &device : nullptr);
    }
    // The event the log shows, "" for none.
    static std::string EventIn(const Log& log) {
        // The first matching line wins. "event MCDAMAGED" starts with the six characters "event ",
        // so substr(6) leaves "MCDAMAGED".
        for (const std::string& line : log)
            if (line.rfind("event ", 0) == 0) return line.substr(6);
        return "";
    }
    // The text of the dictionary key as the player has it.
    std::u16string Dictionary(const char* key) {
        CDUX_ZOTextEntry entry;
        entry.SetText(key, 0);
        return std::u16string(entry.GetText(&player->GetTextMng()));
    }

    // TestDevice keeps a bare pointer to this state, so it has to be a member that lives through
    // the whole test and not a local of Prepare. TearDown drops the library before the fixture is
    // destroyed.
    DeviceState device;
};

}  // namespace

// Each check is run alone, as the single state "check" with no transitions, so the log shows the
// raw event before any group reacts to it. With 11 findings and 3 checks that makes 33 runs, each
// on its own controller.
TEST_F(DeviceChecks, EachFindingRaisesItsEventInEachCheck) {
    for (const Finding& f : Findings()) {
        SCOPED_TRACE(f.what);
        // The additions are wrapped in functions because each must happen after Prepare has
        // renewed the controller. Their order has to match the columns of Finding::events.
        const std::function<void()> checks[3] = {[this]() { Add<G::CMCSettingsLoader>("check"); },
                                                 [this]() { Add<G::CMCAutoSettingsLoader>("check"); },
                                                 [this]() { Add<G::CMCSettingsSaver>("check"); }};
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            Prepare(f);
            checks[c]();
            Start();
            EXPECT_EQ(EventIn(Take()), f.events[c]);
        }
    }
}

// The kind and index are first given values that differ from the reset ones, so the test fails if
// the check leaves them alone. Row 6 supplies a usable device without a save.
TEST_F(DeviceChecks, TheAutosaveCheckForgetsTheSlotChoiceOfASaveNotLoaded) {
    Prepare(Findings()[6]);
    // Taken after Prepare, since the slot manager belongs to the controller that Prepare has just
    // made.
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
    slots.SetCurrentIndex(3);
    Add<G::CMCAutoSettingsLoader>("check");
    Start();
    EXPECT_EQ(slots.GetListKind(), CDUX_WIISaveSlotManager::eLK_None);
    EXPECT_EQ(slots.GetCurrentIndex(), -1);
}

TEST_F(DeviceChecks, EachFindingOpensItsDialogInEveryGroup) {
    // These builders, the names below and the columns of Finding::shown share one order, and a
    // group added to one must be added to all three.
    const Builder groups[6] = {&G::SettingsFirstLoad, &G::SettingsLoadSkipCore, &G::SettingsLoaderCore,
                               &G::SettingsSaverCore, &G::SettingsDeleteSaver, &G::SetAutoSave};
    const char* const names[6] = {"first load", "load that may be skipped", "loader core", "saver core",
                                  "delete-saver", "autosave"};
    for (const Finding& f : Findings()) {
        for (int g = 0; g < 6; ++g) {
            SCOPED_TRACE(std::string(f.what) + " in the " + names[g]);
            Prepare(f);
            // Place builds the group on the current controller, so it must follow Prepare.
            // EnterGroup then runs a single frame after posting "go", which means the checks have
            // to reach their dialog or exit within that frame.
            Place(groups[g]);
            EnterGroup();
            const std::string shown = f.shown[g];
            // "exit:PROCEED_MC" becomes "PROCEED_MC" after its five-character prefix. Place gives
            // each exit a state of the same name, so comparing names is enough, and there is no
            // dialog left to examine.
            if (shown.rfind("exit:", 0) == 0) {
                EXPECT_EQ(ExitReached(), shown.substr(5));
                continue;
            }
            CQW_GDController::CZDialog* dialog = Dialog();
            // The lines below dereference the dialog, so this assertion ends the whole test,
            // including the findings not yet tried. The message gives the id of the state where
            // the flow stopped.
            ASSERT_NE(dialog, nullptr) << "no dialog, in " << (Current() ? Current()->GetId() : 0);
            // In "SAVE_NOMC/2" the slash is at index 9, giving the key "SAVE_NOMC" and 2 buttons.
            // In "space:2/3" it is at index 7, and the 3 after it is the button count.
            const size_t slash = shown.find('/');
            const int buttons = std::stoi(shown.substr(slash + 1));
            int set = 0;
            for (const CDUX_ZOTextEntry& button : dialog->m_aoButtons) set += CQW_GDController::CZDialog::IsEmpty(button) ? 0 : 1;
            EXPECT_EQ(set, buttons);
            if (shown.rfind("space:", 0) == 0) {
                // The character at index 6 follows "space:", and just that one is read, so the
                // table can express counts from 0 to 9. For 9 missing blocks the row says 2,
                // because (9 + 7) / 8 is 2.
                const std::u16string number = u" " + std::u16string(1, static_cast<char16_t>(shown[6]));
                ASSERT_TRUE(dialog->m_oText.m_bLiteral);
                EXPECT_EQ(std::u16string(dialog->m_oText.m_pwszLiteral),
                          Dictionary("SAVE_NOSPACE") + number + Dictionary("SAVE_NOSPACE_END"));
            } else {
                EXPECT_EQ(dialog->m_oText.m_iTextId, Key(shown.substr(0, slash).c_str()));
            }
            // The dialog has its movie on the disc, showing exactly its buttons.
            CDUX_ZVDialog* view = DialogView(dialog);
            ASSERT_NE(view, nullptr);
            // The view numbers its buttons from 1 and the dialog's array starts at 0. Comparing
            // both ways catches a button the movie lacks as well as one it shows without a text.
            for (int b = 0; b < CQW_GDController::CZDialog::kButtons; ++b)
                EXPECT_EQ(view->HasButtonText(b + 1), !CQW_GDController::CZDialog::IsEmpty(dialog->m_aoButtons[b])) << b;
        }
    }
}

TEST(SpaceText, IsBoundedAndTerminated) {
    // Two texts far longer than the dialog holds: cut at 511 characters, terminated.
    std::u16string a(400, u'a');
    std::u16string b(400, u'b');
    QWchar out[G::CMCNotEnoughtSpace::kTextCapacity];
    // Filling the buffer with a visible character leaves no stray zero behind, so the string can
    // end where expected only if Compose writes the terminator itself.
    std::fill(std::begin(out), std::end(out), u'#');
    G::CMCNotEnoughtSpace::Compose(out, a.c_str(), 17, b.c_str());
    const std::u16string text(out);
    // The 400 characters of the first text, the two of " 3" and the first 109 of the second add up
    // to 511, leaving the last place for the terminator. The 3 comes from 17 blocks: (17 + 7) / 8.
    ASSERT_EQ(text.size(), static_cast<size_t>(G::CMCNotEnoughtSpace::kTextCapacity - 1));
    EXPECT_EQ(text.substr(0, 400), a);
    EXPECT_EQ(text.substr(400, 3), u" 3b");

    // Unset texts read as empty; 16 KiB blocks are shown as 128 KiB ones, rounded up.
    const struct {
        uint32_t needed;
        const char16_t* shown;
    } counts[] = {{0, u" 0"}, {1, u" 1"}, {8, u" 1"}, {9, u" 2"}, {0xFFFFFFFFu, u" 536870912"}};
    // The last row guards the rounding against overflow: adding 7 to 0xFFFFFFFF in 32 bits would
    // wrap to 6 and show 0 instead of 536870912. The buffer is reused, so each pass also has to
    // end its text over older content.
    for (const auto& c : counts) {
        G::CMCNotEnoughtSpace::Compose(out, nullptr, c.needed, nullptr);
        EXPECT_EQ(std::u16string(out), c.shown) << c.needed;
    }
}

// Going on without the save, the hints tell the room a save takes (in the 128 KiB blocks
// the space dialog counts), though no device reported any.
TEST_F(DeviceChecks, GoingOnWithoutTheSaveTheHintsTellTheRoomASaveTakes) {
    Prepare(Findings()[1]);
    Place(&G::SettingsFirstLoad);
    EnterGroup();
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Dialog()->m_oText.m_iTextId, Key("SAVE_NOMC"));
    // Press waits for the dialog's view to open before it posts BTN_CHOICE2. The dialog is then
    // fetched again, as the current state should have changed.
    Press(2);
    CQW_GDController::CZDialog* hints = Dialog();
    ASSERT_NE(hints, nullptr);
    const uint32_t blocks = controller->GetSavingSupport().GetBlocksToSave();
    // A count of zero would let the comparison below pass with a meaningless " 0".
    ASSERT_GT(blocks, 0u);
    const std::string count = std::to_string((blocks + 7) / 8);
    ASSERT_TRUE(hints->m_oText.m_bLiteral);
    EXPECT_EQ(std::u16string(hints->m_oText.m_pwszLiteral),
              Dictionary("SAVE_HINTS") + u" " + std::u16string(count.begin(), count.end()) + Dictionary("SAVE_HINTS_END"));
}

TEST_F(DeviceChecks, TheDiscHoldsEveryTextTheGroupsShow) {
    const Builder groups[] = {&G::SettingsFirstLoad, &G::SettingsLoadSkipCore, &G::SettingsLoaderCore,
                              &G::SettingsSaverCore, &G::SettingsDeleteSaver, &G::SetAutoSave};
    const CQW_ZTextMng* texts = &player->GetTextMng();
    int dialogs = 0;
    // The walk follows the states held inside a state, not the transitions, so it finds dialogs
    // whatever event leads to them and without entering the group. It is a std::function so that
    // the lambda can call itself through the captured reference.
    std::function<void(CFSMState*)> walk = [&](CFSMState* state) {
        if (CQW_GDController::CZDialog* dialog = dynamic_cast<CQW_GDController::CZDialog*>(state)) {
            ++dialogs;
            std::vector<const CDUX_ZOTextEntry*> entries = {&dialog->m_oTitle, &dialog->m_oSubTitle, &dialog->m_oText};
            for (const CDUX_ZOTextEntry& button : dialog->m_aoButtons) entries.push_back(&button);
            // This dialog composes its text from two further entries, which the common three do
            // not include, so they are added to the list here.
            if (G::CMCNotEnoughtSpace* space = dynamic_cast<G::CMCNotEnoughtSpace*>(dialog)) {
                entries.push_back(&space->m_oSpaceA);
                entries.push_back(&space->m_oSpaceB);
            }
            for (const CDUX_ZOTextEntry* entry : entries) {
                // An unset entry is a legitimate blank, such as an unused button, and not a
                // missing text.
                if (CQW_GDController::CZDialog::IsEmpty(*entry)) continue;
                EXPECT_TRUE(entry->Exist(texts)) << "state " << state->GetId() << ", text " << entry->m_iTextId
                                                 << " row " << entry->m_usRow;
            }
        }
        neMultiList<CFSMState*>* children = state->GetStates();
        for (neListElem<CFSMState*>* node = children ? children->GetHead() : nullptr; node; node = node->m_pNext)
            if (node->m_Value) walk(node->m_Value);
    };
    for (const Builder& build : groups) {
        // Built directly and never added to a parent, so the test owns the group and releases it
        // after the walk. Place would have handed it to the movies state.
        CFSMGroup* place = build(*controller);
        ASSERT_NE(place, nullptr);
        ASSERT_NE(place->GetInitialState(), nullptr);
        walk(place->GetInitialState());
        place->Release();
    }
    // Keeps the test from passing on nothing: if the walk stopped reaching the nested states, no
    // text would be checked and no expectation would fail.
    EXPECT_GT(dialogs, 100);
    // Every answer row the graphs may use.
    for (u16 row = 0; row < 8; ++row) {
        CDUX_ZOTextEntry answer;
        answer.SetText("SAVE_ANSWER", row);
        EXPECT_TRUE(answer.Exist(texts)) << row;
    }
}

// Repeats the walk over the unentered groups, this time asking for the movie model each dialog
// would get from its texts and number of buttons.
TEST_F(DeviceChecks, EveryDialogOfTheGroupsFitsADiscModel) {
    const Builder groups[] = {&G::SettingsFirstLoad, &G::SettingsLoadSkipCore, &G::SettingsLoaderCore,
                              &G::SettingsSaverCore, &G::SettingsDeleteSaver, &G::SetAutoSave};
    const CQW_ZTextMng* texts = &player->GetTextMng();
    std::function<void(CFSMState*)> walk = [&](CFSMState* state) {
        if (CQW_GDController::CZDialog* dialog = dynamic_cast<CQW_GDController::CZDialog*>(state)) {
            unsigned char buttons = 0;
            for (const CDUX_ZOTextEntry& button : dialog->m_aoButtons)
                buttons += CQW_GDController::CZDialog::IsEmpty(button) ? 0 : 1;
            // The composed texts at their longest: the largest count a device can report.
            CDUX_ZOTextEntry text(dialog->m_oText);
            if (G::CMCNotEnoughtSpace* space = dynamic_cast<G::CMCNotEnoughtSpace*>(dialog)) {
                QWchar composed[G::CMCNotEnoughtSpace::kTextCapacity];
                // Compose reads a null part as empty, so an unset entry is passed as null and its
                // text is not looked up.
                const auto part = [&](const CDUX_ZOTextEntry& e) {
                    return CQW_GDController::CZDialog::IsEmpty(e) ? nullptr : e.GetText(texts);
                };
                G::CMCNotEnoughtSpace::Compose(composed, part(space->m_oSpaceA), 0xFFFFFFFFu, part(space->m_oSpaceB));
                text.SetText(composed, true);
            }
            const CDUX_ZVDialog::SChoice choice =
                CDUX_ZVDialog::ChooseDialogModel(dialog->m_oTitle, dialog->m_oSubTitle, text, buttons, 0);
            // A negative model means none fits. The model's own button count is then checked
            // separately, because a model could hold the text and still have too few buttons.
            EXPECT_GE(choice.iModel, 0) << "state " << state->GetId() << " with " << int(buttons) << " buttons";
            const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(choice.iModel);
            if (model) {
                EXPECT_GE(model->iButtons, buttons) << state->GetId();
            }
        }
        neMultiList<CFSMState*>* children = state->GetStates();
        for (neListElem<CFSMState*>* node = children ? children->GetHead() : nullptr; node; node = node->m_pNext)
            if (node->m_Value) walk(node->m_Value);
    };
    for (const Builder& build : groups) {
        CFSMGroup* place = build(*controller);
        ASSERT_NE(place, nullptr);
        ASSERT_NE(place->GetInitialState(), nullptr);
        walk(place->GetInitialState());
        place->Release();
    }
}
