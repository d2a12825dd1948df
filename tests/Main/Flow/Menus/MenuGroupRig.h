// The menu groups' rig: the save-device flows' rig (sample disc screens and dialogs, a
// test device behind the save library) with the sample career in the controller's model,
// which the screens reach as the application's; a group of the controller entered
// through a place under the dialog movies, whose exits lead to states named
// "exit <event>". Every frame records the chain of states the flow stands in, so a test
// can ask what it passed and what it was under.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "FSMLib/FSMID.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/States/COpenQuib.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/Main/Flow/Saves/SaveFlowRig.h"

namespace MenuGroupTest {

using namespace SaveFlowTest;

class MenuGroupRig : public SaveFlowRig {
protected:
    void SetUp() override {
        SaveFlowRig::SetUp();
        g_bAutosaveDisabled = false;
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        m_appModel = app.model;
        app.model = own;
        app.saving = &controller->GetSavingSupport();
        UseTestDevice(&device);
    }
    void TearDown() override {
        CQW_ZView::s_szViewTransition = nullptr;
        app.saving = nullptr;
        app.model = m_appModel;
        SaveFlowRig::TearDown();
    }

    CDUX_GameModel& Model() { return *controller->GetGameModel(); }
    CDUX_WIISaveSlotManager& Slots() { return controller->GetSavingSupport().GetSlotManager(); }
    // The save held in memory with those driver slots used, and no profile in play.
    void HoldSlots(std::initializer_list<int> used) {
        ASSERT_EQ(Slots().FillWithEmptyData(), 1);
        Slots().SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
        for (int s : used) {
            Slots().SetCurrentIndex(s);
            ASSERT_EQ(Slots().SaveCurrentGame(NOX::SCalendarTime()), 1);
        }
        // A store with no slot picked fails and leaves no profile slot current, so the
        // autosave chooses a free slot (or none) itself.
        Slots().SetCurrentIndex(-1);
        ASSERT_EQ(Slots().SaveCurrentGame(NOX::SCalendarTime()), 0);
    }

    // home --go--> the place (under the dialog movies) and the exits; then the group is
    // entered.
    void EnterGroup(CFSMGroup* place, std::initializer_list<const char*> exits) {
        ASSERT_NE(place, nullptr);
        CRamDriveCleanerKind* home = Add<CRamDriveCleanerKind>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        place->SetName("place");
        EXPECT_TRUE(movies->AddState(place));
        Go(home, "go", place);
        for (const char* exit : exits) Go(place, exit, Add<CRamDriveCleanerKind>(std::string("exit ") + exit));
        Start();
        PostState("go");
        Play(0.1f);
    }
    // Whole frames for seconds of play, each tick's chain recorded.
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            ReadControllers();
            while (controller->Tick()) Record();
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    // Plays until the flow stands in state (at most seconds): whether it got there.
    bool PlayUntil(const char* state, float seconds = 10.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !IsIn(state); ++i) Play(1.0f / 60.0f);
        return IsIn(state);
    }
    // The event a screen's button raises, then a little play.
    void Press(const char* event, float seconds = 0.2f) {
        PostView(event);
        Play(seconds);
    }
    // A button of the open dialog.
    void Answer(int n) {
        UntilOpen();
        Press(("BTN_CHOICE" + std::to_string(n)).c_str());
    }
    bool IsIn(const char* state) { return Current() && Current()->GetId() == FSMID(state); }
    // The flow stood in inner while outer enclosed it.
    bool WasUnder(const char* inner, const char* outer) {
        for (const std::vector<uint32_t>& chain : chains) {
            bool seenInner = false;
            for (uint32_t id : chain) {
                if (id == FSMID(inner)) seenInner = true;
                if (seenInner && id == FSMID(outer)) return true;
            }
        }
        return false;
    }
    bool Passed(const char* state) {
        for (const std::vector<uint32_t>& chain : chains)
            for (uint32_t id : chain)
                if (id == FSMID(state)) return true;
        return false;
    }
    // The view of the movie the current state opened.
    template <class TView>
    TView* ViewOfCurrent() {
        auto* state = dynamic_cast<CQW_GDController::COpenQuib*>(Current());
        CQW_ZFlashFile* movie = state && state->m_uiHandle ? player->GetFile(state->m_uiHandle) : nullptr;
        return movie ? dynamic_cast<TView*>(movie->GetView()) : nullptr;
    }
    bool IsDialogOf(const char* textKey) {
        CQW_GDController::CZDialog* dialog = Dialog();
        return dialog && dialog->m_oText.m_iTextId == Key(textKey);
    }

    // Every chain the flow stood in, leaf first.
    std::vector<std::vector<uint32_t>> chains;
    DeviceState device;

private:
    void Record() {
        std::vector<uint32_t> chain;
        for (CFSMState* s = Current(); s; s = s->GetParent()) chain.push_back(s->GetId());
        if (chains.empty() || chains.back() != chain) chains.push_back(chain);
    }

    CDUX_GameModel* m_appModel = nullptr;
};

}  // namespace MenuGroupTest
