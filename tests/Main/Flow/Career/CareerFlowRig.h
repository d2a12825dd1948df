// The career groups' rig: the flow rig over the sample disc's screens and dialogs (the
// menu factory), the sample career in the controller's model, a group of the controller
// placed under a holder of the dialog movies and entered from a logged state, its exits
// leading to logged states "exit <event>". The leaves every tick reaches are recorded.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_SpecialEvents.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/Main/Support/FlowRig.h"

namespace CareerFlowTest {

using namespace FlowTest;
typedef CQW_GDController::CRamDriveCleaner CPlain;

class CareerFlowRig : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        UseController();
    }
    // The screens reach the controller's model, whose career is the sample disc's, and
    // its saving support, as they reach the application's (again after each Renew).
    void UseController() {
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
    }
    void TearDown() override {
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        app.saving = nullptr;
        app.model = model;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
    }

    CDUX_GameModel& Model() { return *controller->GetGameModel(); }
    CQW_RPG_System& Career() { return *Model().GetRPGSystem(); }

    // home --go--> the place under the dialog movies; exits to "exit <event>" states.
    // Nothing is entered until the next frame.
    void Enter(CFSMGroup* place, const char* name, std::initializer_list<const char*> exits) {
        ASSERT_NE(place, nullptr);
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"})
            movies->AddFile(movie, true);
        place->SetName(name);
        ASSERT_TRUE(movies->AddState(place));
        Go(home, "go", place);
        for (const char* exit : exits) Go(place, exit, Add<CPlain>(std::string("exit ") + exit));
        Start();
        PostState("go");
    }
    // Whole frames, for seconds of play, the leaves reached recorded.
    void Play(float seconds = 0.25f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            ReadControllers();
            while (controller->Tick())
                if (Current()) leaves.push_back(Current()->GetId());
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    // A view's event, then a quarter of a second.
    void Press(const char* event) {
        PostView(event);
        Play();
    }
    bool IsIn(const char* state) { return Current() && Current()->GetId() == FSMID(state); }
    // The name of the current state among those given, for a failure's message.
    std::string Where(std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (IsIn(name)) return name;
        return Current() ? std::to_string(Current()->GetId()) : "nowhere";
    }
    bool Passed(const char* state) {
        for (uint32_t id : leaves)
            if (id == FSMID(state)) return true;
        return false;
    }
    bool Entered(const std::string& state) {
        for (const std::string& line : log)
            if (line == "enter " + state) return true;
        return false;
    }
    // The movie the current state (or the screen above it) has open ("" for none).
    std::string OpenMovie() {
        for (CFSMState* s = Current(); s; s = s->GetParent()) {
            auto* screen = dynamic_cast<CQW_GDController::COpenQuib*>(s);
            if (screen) return screen->m_pszMovie && screen->m_uiHandle ? screen->m_pszMovie : "";
        }
        return "";
    }

    // The sample career's conditional awards all given already but n item awards whose
    // condition holds, of those condition types (the types are set once granted).
    void QueueItemAwards(const std::vector<int>& conditions, int awardType = CQW_RPG_Award::eItem) {
        CQW_RPG_SpecialEvents* events = Career().GetSpecialEvents();
        std::vector<CQW_RPG_SpecialEventItem*> chosen;
        for (int i = 0; i < events->GetNOfItems(); ++i) {
            CQW_RPG_SpecialEventItem* item = events->GetItem(i);
            item->bPending = false;
            if (item->oReward.iType == CQW_RPG_Award::eItem && chosen.size() < conditions.size())
                chosen.push_back(item);
        }
        ASSERT_EQ(chosen.size(), conditions.size());
        for (CQW_RPG_SpecialEventItem* item : chosen) {
            item->bPending = true;
            item->iKind = CQW_RPG_SpecialEventItem::eLevel;
            item->iLevelThreshold = 0;
            item->oReward.iType = awardType;
            item->oReward.iXP = 0;
        }
        granted = chosen;
        grantedKinds = conditions;
        Model().SetAwardsUpdated(false);
    }
    // Once granted (the first award test of the race), the condition types named.
    void NameGranted() {
        for (size_t i = 0; i < granted.size(); ++i) granted[i]->iKind = grantedKinds[i];
    }

    std::vector<uint32_t> leaves;
    std::vector<CQW_RPG_SpecialEventItem*> granted;
    std::vector<int> grantedKinds;

private:
    bool m_hadDisabled = false;
};

}  // namespace CareerFlowTest
