// The game's own graph from its start state in the flow rig, over the sample disc and an
// empty flash, with an input script: the road from the strap reminder to the start page,
// where the save's first load finds no save and its question, left unanswered, ends the
// start; what the start leaves held (fonts, dialog movies), the pad notices and the
// start-up phase along the way, and the first logo film.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "FSMLib/FSMID.h"
#include "GenericLib/QWHash.h"
#include "Platform/VI/VI.h"
#include "IOLib/CEnFile.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "TonalLib/CQW_AudioManager.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

// The states of the road, by the names the graph gives them (the machine keeps ids).
const char* const kRoad[] = {
    "StartGame",     "ZStrapReminder", "ZSLegals",       "Copperfox",       "ZSCopperfox",      "InitRPG_1",
    "Varnholte",     "ZSVarnholte",    "InitRPG_2",      "EndSplash",       "EndIntro",         "QIBFonts",
    "QibFileCaching", "RamDriveCache", "ZStartLoading",  "QibMenuPreload",  "ZMenuBefRace",     "TestRaceEnd",
    "ZEndStartLoading", "ZLanguageMenu", "ZInitBackground", "InitSlots",    "CheckSettings",    "LoadSettings",
    "UninitSlots",   "EndStartup",     "SplashBackground", "ZStartView"};
const char* const kFonts[] = {"Euromode14", "Euromode15b", "Euromode19b", "Euromode16", "Euromode17b", "Euromode24b"};

std::string NameOf(const CFSMState* state) {
    for (const char* name : kRoad)
        if (state && state->GetId() == FSMID(name)) return name;
    return "";
}

// What stood when a state was entered.
struct Entry {
    std::string name;
    bool notices;
    int phase;
    bool film;  // a logo film's player held
};

class BootGraph : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        withCareer = false;
        m_language = CEnFile::GetLanguageDirectory();
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        ownRamDrive = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        app.fmv = &film;
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        app.model = controller->GetGameModel();
        app.saving = &controller->GetSavingSupport();
        controller->build = [](TestController& c) { c.BuildGame(); };
    }
    void TearDown() override {
        // What the start holds for the states below it is given back as leaving it would:
        // the fonts, the dialog movies, the preloaded menus with their save manager.
        for (CFSMState* s = Current(); s; s = s->GetParent()) s->OnExit();
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        app.saving = nullptr;
        app.model = model;
        app.fmv = nullptr;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
        CQW_AudioManager::CloseManager(true);
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
    }
    // Frames of play, each state of the road recorded as it is entered; the script holds
    // A for two frames at 70 (the strap reminder takes a press from its second second on)
    // and nothing after.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i, ++m_frame) {
            if (m_frame == 70) Next("remote0 hold A");
            if (m_frame == 72) Next("remote0 hold none");
            // The video interface's retrace moves the films on, as the game's frame does.
            VIWaitForRetrace();
            if (input) input->Update();
            CFSMState* before = Current();
            while (controller->Tick()) {
                CFSMState* now = Current();
                if (now && now != before && now->GetParent() == before) {
                    const std::string name = NameOf(now);
                    if (!name.empty())
                        road.push_back({name, CQW_ZPlayerCfg::s_bPadNotificationEnabled != 0,
                                        controller->GetGameModel()->GetStartupState(), film.poPlayer != nullptr});
                }
                before = now;
            }
            player->Frame(kDt);
            if (film.poPlayer) film.poPlayer->Update();
            controller->Frame(kDt);
        }
    }
    const Entry* Find(const std::string& name) const {
        for (const Entry& e : road)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Entry& e : road) names.push_back(e.name);
        return names;
    }

    std::vector<Entry> road;

private:
    int m_frame = 0;
    bool m_hadDisabled = false;
    std::string m_language;
    bool m_hadTemplates = true;
};

TEST_F(BootGraph, TheStartRunsFromTheStrapReminderToTheStartPage) {
    controller->Init();
    Play(60 * 12);
    // The sample disc's loading movie holds its first frame: its end comes as the movie
    // player would post it.
    ASSERT_EQ(NameOf(Current()), "ZStartLoading");
    PostView("MOVIEEND");
    // A question of the save's first load, left unanswered, ends the start after 40 s.
    Play(60 * 45);
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "StartGame", "ZStrapReminder", "ZSLegals", "Copperfox", "ZSCopperfox", "InitRPG_1",
                           "Varnholte", "ZSVarnholte", "InitRPG_2", "EndSplash", "EndIntro", "QIBFonts",
                           "QibFileCaching", "RamDriveCache", "ZStartLoading", "QibMenuPreload", "ZMenuBefRace",
                           "TestRaceEnd", "ZEndStartLoading", "ZLanguageMenu", "ZInitBackground", "InitSlots",
                           "CheckSettings", "EndStartup", "SplashBackground", "ZStartView"}));
    EXPECT_EQ(NameOf(Current()), "ZStartView");

    // Pad notices off from the start to the end of the intro, the phase 1 from then on
    // and 2 once the start is over.
    for (const char* name : {"ZStrapReminder", "ZSLegals", "ZSCopperfox", "InitRPG_2", "EndSplash"}) {
        const Entry* e = Find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_FALSE(e->notices) << name;
        EXPECT_EQ(e->phase, 0) << name;
    }
    for (const char* name : {"QIBFonts", "QibFileCaching", "ZEndStartLoading", "CheckSettings"}) {
        const Entry* e = Find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->notices) << name;
        EXPECT_EQ(e->phase, 1) << name;
    }
    EXPECT_EQ(Find("EndStartup")->phase, 2);
    EXPECT_EQ(controller->GetGameModel()->GetStartupState(), 2);
    // The first logo film plays behind its splash and is gone once the career loads.
    EXPECT_TRUE(Find("ZSCopperfox")->film);
    EXPECT_FALSE(Find("InitRPG_1")->film);

    // The six fonts, one reference each, their pages loaded; the three dialog movies in
    // memory.
    for (const char* name : kFonts) {
        CQW_ZFont* font = player->GetFontMng().FindFont(static_cast<s32>(QBID(name)));
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->GetReferences(), 1) << name;
        EXPECT_NE(font->GetPage(0), nullptr) << name;
    }
    const CFSMState* holder = Current();
    while (holder && holder->GetId() != FSMID("QibFileCaching")) holder = holder->GetParent();
    const auto* dialogs = dynamic_cast<const CQW_GDController::COpenQuibMFiles*>(holder);
    ASSERT_NE(dialogs, nullptr);
    const char* const movies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(dialogs->m_apszFiles[i], movies[i]);
        EXPECT_NE(player->GetResidentFile(dialogs->m_auiMemoryIds[i]), nullptr) << movies[i];
    }
}

// Every event the graph waits for or raises fits a pending event's 15 characters: a
// longer one would be refused by the machine and the transition never taken.
TEST_F(BootGraph, EveryEventNameOfTheGraphFitsTheMachine) {
    controller->Init();
    std::vector<std::string> tooLong;
    int transitions = 0;
    std::function<void(neMultiList<CFSMState*>*)> walk = [&](neMultiList<CFSMState*>* states) {
        for (auto* e = states ? states->GetHead() : nullptr; e; e = e->m_pNext) {
            CFSMState* state = e->m_Value;
            neMultiList<CFSMState::STransition>* list = state ? state->GetTransitions() : nullptr;
            for (auto* t = list ? list->GetHead() : nullptr; t; t = t->m_pNext, ++transitions) {
                for (const char* name : {t->m_Value.m_pszEvent, t->m_Value.m_pszGroupEvent})
                    if (name && std::strlen(name) > CQW_FSMTag::kMaxEventLength) tooLong.push_back(name);
            }
            if (state) walk(state->GetStates());
        }
    };
    // Every group is built, its root among the machine's states the walk went through.
    for (const char* group : {"GrpZMenuBefRace", "BuildQuickRace", "InRaceOptions", "GrpInRacePause",
                              "GrpZMenuAftRaceDynasty", "GrpZMenuAftRaceCh"})
        EXPECT_NE(controller->GetGroupMng().GetRootState(group), nullptr) << group;
    walk(controller->GetStates());
    EXPECT_GT(transitions, 0);
    EXPECT_EQ(tooLong, std::vector<std::string>{});
}

}  // namespace
