// The game's own graph from its start state in the flow rig, over the sample disc and an
// empty flash, with an input script: the road from the strap reminder to the start page,
// where the save's first load finds no save and its question, left unanswered, ends the
// start; what the start leaves held (fonts, dialog movies), the pad notices and the
// start-up phase along the way, the first logo film and the loading movie's own end.
// Then the graph as built: its event names, and every dialog state's texts and model.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "FSMLib/FSMID.h"
#include "GenericLib/QWHash.h"
#include "Platform/VI/VI.h"
#include "IOLib/CEnFile.h"
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CZDialog.h"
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
    int frame;  // the game frame it was entered in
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
        // The game's two dictionaries that every screen reads.
        dictionaries = {"Menu\\Text\\CommonExtra.xml"};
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
                                        controller->GetGameModel()->GetStartupState(), film.poPlayer != nullptr,
                                        m_frame});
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
    // Some 12 s to the start's loading movie, whose own end moves the start on; then a
    // question of the save's first load, left unanswered, ends the start after 40 s.
    Play(60 * 57);
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "StartGame", "ZStrapReminder", "ZSLegals", "Copperfox", "ZSCopperfox", "InitRPG_1",
                           "Varnholte", "ZSVarnholte", "InitRPG_2", "EndSplash", "EndIntro", "QIBFonts",
                           "QibFileCaching", "RamDriveCache", "ZStartLoading", "QibMenuPreload", "ZMenuBefRace",
                           "TestRaceEnd", "ZEndStartLoading", "ZLanguageMenu", "ZInitBackground", "InitSlots",
                           "CheckSettings", "EndStartup", "SplashBackground", "ZStartView"}));
    EXPECT_EQ(NameOf(Current()), "ZStartView");
    // The start moved on at the loading movie's own end ("MOVIEEND", raised by the player
    // once the timeline is over): its 31 frames take at least one game frame each, and no
    // more than their 30 a second allow on game frames of 1/60 s.
    const Entry* loading = Find("ZStartLoading");
    const Entry* preload = Find("QibMenuPreload");
    ASSERT_TRUE(loading && preload);
    EXPECT_GE(preload->frame - loading->frame, 31);
    EXPECT_LE(preload->frame - loading->frame, 64);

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

// Every dialog state the graph holds, entered on its own under the start's holders of the
// fonts and the dialog movies: each text it shows (its title, subtitle, text and button
// texts, what its entry adds included) is a key of the game's shared dictionaries (the
// dialog movies have none of their own, and the screen's under them is not read), and the
// model its texts and buttons choose is one of the movies the start holds in memory. A
// dialog without a movie (no model fits, or its movie is not held) would leave the flow
// waiting on nothing the player sees.
TEST_F(BootGraph, EveryDialogShowsDictionaryTextsInAModelHeldInMemory) {
    controller->Init();
    std::vector<CFSMState*> states;
    std::function<void(neMultiList<CFSMState*>*)> collect = [&](neMultiList<CFSMState*>* list) {
        for (auto* e = list ? list->GetHead() : nullptr; e; e = e->m_pNext) {
            if (!e->m_Value) continue;
            states.push_back(e->m_Value);
            collect(e->m_Value->GetStates());
        }
    };
    collect(controller->GetStates());
    CFSMState* fonts = nullptr;
    CQW_GDController::COpenQuibMFiles* held = nullptr;
    for (CFSMState* state : states) {
        if (state->GetId() == FSMID("QIBFonts")) fonts = state;
        if (state->GetId() == FSMID("QibFileCaching")) held = dynamic_cast<CQW_GDController::COpenQuibMFiles*>(state);
    }
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(held, nullptr);
    fonts->OnEnter();
    held->OnEnter();
    std::vector<std::string> heldMovies;
    for (const char* name : held->m_apszFiles)
        if (name) heldMovies.push_back(name);

    const CQW_ZTextMng& texts = player->GetTextMng();
    const auto checkKey = [&](const CDUX_ZOTextEntry* entry, const char* what) {
        if (!entry || CQW_GDController::CZDialog::IsEmpty(*entry) || entry->m_bLiteral) return;
        EXPECT_TRUE(texts.Exist(entry->m_iTextId, entry->m_usRow))
            << what << ": key " << std::hex << entry->m_iTextId << std::dec << " row " << entry->m_usRow;
    };
    int dialogs = 0;
    for (CFSMState* state : states) {
        auto* dialog = dynamic_cast<CQW_GDController::CZDialog*>(state);
        if (!dialog) continue;
        ++dialogs;
        // The machine keeps ids only: FSMID of the state's name.
        SCOPED_TRACE("dialog state of id " + std::to_string(state->GetId()));
        dialog->OnEnter();
        checkKey(dialog->GetTitle(), "title");
        checkKey(dialog->GetSubTitle(), "subtitle");
        if (auto* space = dynamic_cast<CGDController::CMCNotEnoughtSpace*>(dialog)) {
            // Its text is composed on entry from these two.
            checkKey(&space->m_oSpaceA, "text before the count");
            checkKey(&space->m_oSpaceB, "text after the count");
        } else {
            checkKey(dialog->GetText(), "text");
        }
        for (int b = 0; b < CQW_GDController::CZDialog::kButtons; ++b)
            if (!CQW_GDController::CZDialog::IsEmpty(dialog->m_aoButtons[b]))
                checkKey(dialog->GetButtonText(b), ("button " + std::to_string(b + 1)).c_str());
        // A state that opened nothing did so by its own choice (a tip already shown or
        // held back), not for want of a model.
        EXPECT_FALSE(dialog->m_bWithoutView);
        if (CQW_ZFlashFile* movie = dialog->m_uiHandle ? player->GetFile(dialog->m_uiHandle) : nullptr) {
            auto* view = dynamic_cast<CDUX_ZVDialog*>(movie->GetView());
            ASSERT_NE(view, nullptr);
            const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(view->GetModel());
            ASSERT_NE(model, nullptr);
            const std::string name = std::string(model->szName) + ".vxf";
            bool isHeld = false;
            for (const std::string& h : heldMovies) isHeld = isHeld || strcasecmp(h.c_str(), name.c_str()) == 0;
            EXPECT_TRUE(isHeld) << name;
        }
        dialog->OnExit();
        // The closed movie goes with the player's next frame.
        player->Frame(kDt);
    }
    EXPECT_GT(dialogs, 0);
    held->OnExit();
    fonts->OnExit();
}

}  // namespace
