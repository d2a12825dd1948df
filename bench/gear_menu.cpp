// One highlight step of the gear menu: the nine skill previews, each wearing the four
// highlighted items for the moment of its bars' reset and putting the worn ones back,
// beside the same nine bars reset without the swap. "Ratio" prints step / resets.
#include <benchmark/benchmark.h>

#include <string>

#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVGearMenu.h"
#include "XMLLib/CQW_XmlMng.h"
#include "bench/BenchTiming.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

// What the view reaches of the application: the game model.
class BenchApp : public IQW_App {
public:
    // Registers itself as the global application, so it has to be constructed before any code that
    // looks the game model up through s_poApp.
    explicit BenchApp(CDUX_GameModel* model) : m_poModel(model) { s_poApp = this; }
    int Init() override { return 0; }
    int Run() override { return 0; }
    void Release() override {}
    void Redraw() override {}
    void Pause() override {}
    void Resume() override {}
    void ReleaseMouse() override {}
    bool QuitRequest(int) override { return true; }
    void SetEnableLoadingCB() override {}
    void SetDisableLoadingCB() override {}
    void LoadingCallback() override {}
    bool ErrorCallback(const char*) override { return false; }
    CFSMMachine* GetStateMachine() override { return nullptr; }
    CDUX_GameModel* GetGameModel() override { return m_poModel; }
    CQW_ZPlayer* GetQuibPlayer() override { return nullptr; }
    CDUX_GhostManager* GetGhostManager() override { return nullptr; }

private:
    CDUX_GameModel* m_poModel;
};

// Three items of each type, every stat of each non-zero.
std::string ItemsXml() {
    const char* types[] = {"Body", "Suspensions", "Engine", "Brakes"};
    const char* stats[] = {"Grip",     "NitroTank", "Stability",   "MaxSpeed",  "Handling",
                           "Acceleration", "Braking", "NitroRefill", "Resistance"};
    std::string xml = "<?xml version=\"1.0\"?><Items>";
    for (const char* type : types)
        for (int i = 0; i < 3; ++i) {
            // Tags are the type and index, and values grow with the index: the third Body item is
            // Body2, with 3 in each of the nine stats and an XP of 0.03.
            const std::string tag = std::string(type) + std::to_string(i);
            xml += "<" + tag + " Type=\"" + type + "\" Name=\"" + tag + "\" Level=\"1\">";
            for (int s = 0; s < 9; ++s) xml += "<" + std::string(stats[s]) + ">" + std::to_string(i + 1) + "</" + stats[s] + ">";
            xml += "<XP>0.0" + std::to_string(i + 1) + "</XP></" + tag + ">";
        }
    return xml + "</Items>";
}

// The career with its items, the application and the view, built in dependency order: the item
// document is read first, then items are owned and fitted, and the view comes last, when the model
// and the registered application are ready for it.
struct SRig {
    SRig() : app(&model) {
        // The XML manager is a shared global, so its options are kept here and put back once the
        // career has read its documents.
        const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        {
            // The drive lasts only for this block, so the item document must be put on it before
            // the career's set-up steps and those steps must run inside the block.
            TestSupport::RamDriveFiles::Scope drive;
            drive.Put("DATA\\Items.xml", ItemsXml());
            CQW_RPG_System& career = *model.GetRPGSystem();
            career.InitRPG_Step1();
            career.InitRPG_Step2(nullptr);
            career.Reset();
        }
        CQW_XmlMng::s_oMe.SetOptions(options);
        CQW_RPG_Driver& driver = *model.GetRPGSystem()->GetPlayerDriver();
        // Items 0 and 1 of each type are owned and item 2 is not; item 0 is then fitted, so each
        // slot starts with a worn item.
        for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t)
            for (int i = 0; i < 3; ++i) driver.SetItemOwned(t, i, i < 2);
        for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t) driver.FitItem(t, 0);
        view = new CDUX_ZVGearMenu(nullptr, nullptr);
        // The swap must really take place, or the comparison measures nothing.
        if (view->GetNOfItems(CDUX_ZVGearMenu::aiGearSlotType[0]) != 3) std::abort();
    }
    // The view goes in the destructor's body, while the application and the model still exist; the
    // members are destroyed only afterwards.
    ~SRig() { delete view; }
    int Step() {
        for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s) view->UpdateSkillBar(s);
        return view->GetSkillButton(0)->GetStatus();
    }
    // Covers the same kSkills bars and returns the same button's status as Step, so the two loops
    // differ only in the call made for each bar.
    int Resets() {
        for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s) view->GetSkillBar(s)->Reset();
        return view->GetSkillButton(0)->GetStatus();
    }

    // Declared before app, whose initializer takes its address, and so destroyed after it.
    CDUX_GameModel model;
    BenchApp app;
    CDUX_ZVGearMenu* view = nullptr;
};

// Built on the first call and shared by the three benchmarks, which each fetch it before their
// timing starts, so the set-up is not measured.
SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_GearHighlightStep(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Step());
}
BENCHMARK(BM_GearHighlightStep)->Unit(benchmark::kMicrosecond);

void BM_NineBarResets(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Resets());
}
BENCHMARK(BM_NineBarResets)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    SRig& rig = Rig();
    BenchTiming::SideBySide(
        state, "step", [&] { return rig.Step(); }, "resets", [&] { return rig.Resets(); }, "step_over_resets");
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
