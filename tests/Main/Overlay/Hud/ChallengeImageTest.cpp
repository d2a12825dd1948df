// The braking challenge drawn over the oval on the lockstep clock, with the sample
// disc's challenge layout: after 2 of the race's 5 braking seconds the bar is drawn to
// 0.6 of its 200 units from where the layout's second placeholder sits, and not beyond.
// Two runs draw the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

// The disc layout's second placeholder and its bars' length.
constexpr float kLayoutX = 200.0f, kLayoutY = 384.0f, kBarLength = 200.0f;

class ChallengeImage : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        OverlayRig::SetUp();
    }
    static int ScreenX(float x) { return static_cast<int>(std::floor(x)); }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        const float top = 14.0f * ratio - 45.0f;
        return static_cast<int>(std::floor((y - top) * ratio));
    }
    bool SelectBraking() {
        CQW_RPG_DynastyMode& d = *model->GetRPGSystem()->GetDynastyMode();
        d.SetMultiplayerMode(false);
        for (int i = 0; i < d.GetNOfCareerRaces(); ++i) {
            CQW_RPG_Race* r = d.GetCareerRace(i);
            if (std::string(r->GetTag()) != "OvalBraking") continue;
            CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
            s.iMode = r->GetDynastyMode();
            s.iSeason = r->GetSeason();
            s.iChampionship = r->GetChampionship();
            s.iChallengeType = r->GetChallengeType();
            s.iChallengeEventType = r->GetChallengeEventType();
            s.iTournamentType = r->GetTournamentType();
            s.iEventId = r->GetEventId();
            return d.GetSelectedRace() == r;
        }
        return false;
    }
    // The braking challenge with 2 s braked, drawn.
    std::vector<u8> Scenario() {
        if (!SelectBraking()) return {};
        race.Create(4, 0x1, OverlayTest::OverlayRace::kOvalTrack, input);
        race.KeepMovies(*player, *model);
        if (!OpenMain()) return {};
        Step(2);
        CQW_ZVGOChallenge* view = SlotView<CQW_ZVGOChallenge>(0);
        if (!view || !view->m_oBraking.IsInUse()) return {};
        CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
        params = sQW_RPGGameParameters();
        results = sRPGSystem_RaceResults();
        results.fBrakingTime = 2.0f;
        car->GetPlayComponent()->SetRPGRecords(&params, &results);
        view->m_oBraking.Frame(kDt);
        fraction = view->m_oBraking.GetFraction();
        std::vector<u8> picture = DrawnFrame();
        CloseMain();
        race.End();
        return picture;
    }

    sQW_RPGGameParameters params{};
    sRPGSystem_RaceResults results{};
    float fraction = -1.0f;
};

TEST_F(ChallengeImage, TheBrakingBarEndsAtItsFraction) {
    const std::vector<u8> picture = Scenario();
    ASSERT_FALSE(picture.empty());
    ASSERT_FLOAT_EQ(fraction, 0.6f);
    const float edge = kLayoutX + 0.6f * kBarLength;
    const float y = kLayoutY + 6.0f;
    const std::vector<u8> bar = ShownColour(250, 190, 40);
    for (float x : {kLayoutX + 4.0f, kLayoutX + 60.0f, edge - 4.0f})
        EXPECT_EQ(PixelAt(picture, ScreenX(x), ScreenY(y)), bar) << x;
    // Beyond the edge, the bar's dark backing and no bar.
    for (float x : {edge + 4.0f, kLayoutX + kBarLength - 4.0f}) {
        EXPECT_NE(PixelAt(picture, ScreenX(x), ScreenY(y)), bar) << x;
        EXPECT_NE(PixelAt(picture, ScreenX(x), ScreenY(y)), ShownColour(0, 0, 0)) << x;
    }
    // A second run draws the same picture.
    EXPECT_TRUE(Scenario() == picture);
}

}  // namespace
