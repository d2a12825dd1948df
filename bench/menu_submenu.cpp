// A page with a five-row text sub-menu scrolling a step at each rest of its arrow
// animation and three skill bars set again every frame (a car choice that changes each
// frame), beside the player's frame of the same movie without a view. The ratio is
// printed as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/NoxNew.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "bench/BenchMenuPlayers.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

// Compiles a small menu movie from a text script, plays it in one player with a view and in
// another without, and times both. MovieBytes makes the movie, ThePlayers hands it to
// BenchMenu::Players with the WithView factory, and PageView feeds commands and stat changes to
// its menu parts from Frame. Names in the script must agree with those the view uses, because
// RegisterObj pairs movie objects with menu parts through them. The benchmarks share one pair of
// players, so the page's state carries on from one to the next.
constexpr int kItems = 12;
constexpr int kBars = 3;

// The script is compiled on the first call only; later calls return the same static string. A
// script the writer rejects aborts the run.
const std::string& MovieBytes() {
    static const std::string bytes = [] {
        // Characters are defined before anything places them, so a new one must go ahead of its
        // first user. Sprite 7, the panel, has an empty first frame and places its arrows and rows
        // only in the second, labelled FRM_OPENED.
        std::string s = "header rate=60 characters=20\n"
                        "DefineEditText id=10 bounds=0,0,300,30 color=255,255,255,255\n"
                        "DefineShape id=1 bounds=0,0,40,20\nFillStyle solid color=90,90,90,255\n"
                        "Contour 0,0 40,0 40,20 0,20 close fill0=1\nEndShape\n"
                        "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n"
                        "DefineSprite id=3\nFrameLabel FRM_REST\nDoAction Stop\nShowFrame\nEndSprite\n"
                        "DefineButton2 id=4\nRecord states=normal,focused,hit id=1 depth=1\n"
                        "Record states=pressed id=3 depth=2\nEndButton\n"
                        "DefineSprite id=8\nPlaceObject2 depth=1 id=10 name=TXT_item\nShowFrame\nEndSprite\n"
                        "DefineButton2 id=9\nRecord states=normal,focused,pressed,hit id=8 depth=1\nEndButton\n"
                        "DefineSprite id=7\nShowFrame\n"
                        "PlaceObject2 depth=1 id=4 name=BTN_UP matrix=1,1,0,0,250,0\n"
                        "PlaceObject2 depth=2 id=4 name=BTN_DOWN matrix=1,1,0,0,250,200\n";
        // Rows take depths 10 to 14, clear of the arrows at 1 and 2, and sit 40 units apart: ROW_0
        // at y 0, ROW_4 at y 160.
        for (int r = 0; r < 5; ++r)
            s += "PlaceObject2 depth=" + std::to_string(10 + r) + " id=9 name=ROW_" + std::to_string(r) +
                 " matrix=1,1,0,0,0," + std::to_string(40 * r) + "\n";
        s += "FrameLabel FRM_OPENED\nDoAction Stop\nShowFrame\nEndSprite\n"
             "DefineSprite id=11\nPlaceObject2 depth=1 id=1 name=BAR_main\nPlaceObject2 depth=2 id=1 name=BAR_slave\n"
             "PlaceObject2 depth=3 id=1 name=BAR_slave_neg\nShowFrame\nEndSprite\n"
             "DefineSprite id=12\nPlaceObject2 depth=1 id=11 name=MC_frame\nShowFrame\nEndSprite\n"
             "PlaceObject2 depth=1 id=2 name=BTN_head matrix=1,1,0,0,20,100\n"
             "PlaceObject2 depth=2 id=7 name=MC_panel matrix=1,1,0,0,200,20\n";
        // The head button and the panel hold depths 1 and 2 on the main timeline, so the bars
        // start at 3. MC_skill2 lands at depth 5 and y 360.
        for (int b = 0; b < kBars; ++b)
            s += "PlaceObject2 depth=" + std::to_string(3 + b) + " id=12 name=MC_skill" + std::to_string(b) +
                 " matrix=1,1,0,0,400," + std::to_string(300 + 30 * b) + "\n";
        s += "DoAction Stop\nShowFrame\n";
        std::string out, error;
        if (!Vxf::Writer::Write(s, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

// Raising kItems without adding texts would still compile, but would leave null pointers at the
// end for the constructor to pass on. The same goes for kBars and kBarNames.
const QWchar* const kTexts[kItems] = {u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo",  u"Foxtrot",
                                      u"Golf",  u"Hotel", u"India",   u"Juliet", u"Kilo", u"Lima"};
const char* const kBarNames[kBars] = {"MC_skill0", "MC_skill1", "MC_skill2"};

class PageView : public CDUX_ZView {
public:
    explicit PageView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr), m_oHead("BTN_head") {
        for (int i = 0; i < kItems; ++i) m_aoInfos[i].SetText(kTexts[i], false);
        m_poMenu = NOX_NEW CDUX_ZOSMText(1, this, "MC_panel", &m_oHead);
        // Twelve entries share the five placed rows, so seven are out of sight at a time and
        // stepping down has something to scroll. The "ROW_" prefix matches the numbered row names
        // in the script.
        m_poMenu->SetList(kItems, 5, 2);
        m_poMenu->SetText(m_aoInfos, kItems, "ROW_", "TXT_item", 300, false);
        m_oCar.aiStats[0] = 10;
        // The driver gets the car's address and the bars get the driver's. Both are members, so
        // they stay alive until the destructor's body has deleted the bars.
        m_oDriver.SetEquipedCar(&m_oCar);
        for (int b = 0; b < kBars; ++b) {
            m_apoBars[b] = NOX_NEW CDUX_ZOSkillBar(this, kBarNames[b], "BAR_main", "BAR_slave", b);
            m_apoBars[b]->SetDriver(&m_oDriver);
        }
    }
    // The menu and bars go first, while the texts, car and driver they were given still exist. The
    // head's object gets its three hooks cleared, if one was ever registered.
    ~PageView() override {
        NOX::NOX_SAFE_DELETE(m_poMenu);
        for (CDUX_ZOSkillBar*& bar : m_apoBars) NOX::NOX_SAFE_DELETE(bar);
        if (m_oHead.GetCallbackObj()) m_oHead.GetCallbackObj()->SetHooks(nullptr, nullptr, nullptr);
    }
    // Offers the object to the base view, then the head, then each bar, and stops at the first
    // that takes it. False means nobody claimed it.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        if (CDUX_ZView::RegisterObj(obj, name) || m_oHead.SetCallbackObj(obj)) return true;
        for (CDUX_ZOSkillBar* bar : m_apoBars)
            if (bar->SetCallbackObj(obj, name)) return true;
        return false;
    }
    using CDUX_ZView::RegisterObj;
    void Frame(float dt) override {
        // Open once; then a step down whenever the list is at rest.
        SInputMessage msg = {};
        if (!m_poMenu->IsOpen()) {
            CQW_ZNavigationMng* navigation = GetFile()->GetNavigationMng();
            // The cast gives null when the head has no object or one that can't take focus; the
            // focus is then left alone, but the command is still sent.
            if (CQW_ZNavigationObj* head = dynamic_cast<CQW_ZNavigationObj*>(m_oHead.GetCallbackObj()))
                navigation->SetObjWithFocus(head);
            msg.command = 3;
        } else {
            msg.command = 1;
        }
        m_poMenu->CommandFilter(&msg);
        // Increments before wrapping, so the stat runs 10, 11 and on to 19, then 0. It differs
        // from the previous frame each time, which gives every Reset below a new value to show.
        ++m_oCar.aiStats[0] %= 20;
        for (CDUX_ZOSkillBar* bar : m_apoBars) bar->Reset();
        CDUX_ZView::Frame(dt);
    }
    bool Scrolled() const { return m_poMenu->GetCurrent() != 0; }

private:
    CQW_ZMovieInterface m_oHead;
    CDUX_ZOSMTextInfo m_aoInfos[kItems];
    CDUX_ZOSMText* m_poMenu;
    CQW_RPG_Car m_oCar;
    CQW_RPG_Driver m_oDriver;
    CDUX_ZOSkillBar* m_apoBars[kBars];
};

CQW_ZView* WithView(CQW_ZFlashFile* file, const char*) { return NOX_NEW PageView(file); }

BenchMenu::Players& ThePlayers() {
    static BenchMenu::Players* p = [] {
        auto* players = new BenchMenu::Players("Menu\\bench_sm.vxf", MovieBytes(), &WithView, 30);
        PageView* view = static_cast<PageView*>(players->viewed->GetFirstFile()->GetView());
        // The page must really scroll, or the comparison measures nothing.
        if (!view || !view->Scrolled()) std::abort();
        return players;
    }();
    return *p;
}

void BM_PageFrameWithView(benchmark::State& state) { BenchMenu::FrameLoop(state, ThePlayers().viewed); }
BENCHMARK(BM_PageFrameWithView);

void BM_PageFrameWithoutView(benchmark::State& state) { BenchMenu::FrameLoop(state, ThePlayers().bare); }
BENCHMARK(BM_PageFrameWithoutView);

void BM_PageViewOverBareFrame(benchmark::State& state) { BenchMenu::Ratio(state, ThePlayers()); }
BENCHMARK(BM_PageViewOverBareFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
