// The attract race's layout view: the camera moves on only past 20 seconds; an attempt
// draws random cars other than the followed one and tries them in turn until one gives
// the camera another current camera (then aimed twice), else goes back; a single car
// never changes; the camera stays open to the default pads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "Main/Overlay/CDUX_ZVGOAttract.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

// A camera manager that notes every target it is given; the cars listed in `switching`
// give it another current camera.
class RecordingCameras : public CDUX_ZVGOAttract::ICameras {
public:
    IQW_CameraComponent* GetTarget() const override { return m_target; }
    const void* GetCurrent() const override { return m_current; }
    void SetTarget(IQW_CameraComponent* target) override {
        targets.push_back(target);
        m_target = target;
        m_current = &m_original;
        for (IQW_CameraComponent* s : switching)
            if (s == target) m_current = &m_other;
    }
    void Follow(IQW_CameraComponent* target) {
        m_target = target;
        m_current = &m_original;
        targets.clear();
    }
    std::vector<IQW_CameraComponent*> targets;
    std::vector<IQW_CameraComponent*> switching;

private:
    IQW_CameraComponent* m_target = nullptr;
    const void* m_current = nullptr;
    int m_original = 0;
    int m_other = 0;
};

// The C library's generator, seeded for a test and put back to its default after.
class SeededRand {
public:
    explicit SeededRand(unsigned int seed) { std::srand(seed); }
    ~SeededRand() { std::srand(1); }
    // The draws a seed gives, modulo n.
    static std::vector<int> Draws(unsigned int seed, int n, int count) {
        std::srand(seed);
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(std::rand() % n);
        std::srand(1);
        return out;
    }
};

class AttractLayout : public OverlayRig {
protected:
    IQW_CameraComponent* CameraOf(int car) const { return race.race->GetVData(car)->m_poVehicle->GetCameraComponent(); }
    bool Change(RecordingCameras& cameras) { return CDUX_ZVGOAttract::ChangeCar(cameras, race.race); }
    // The first seed whose first draw modulo n is (or is not) `car`, and whose second
    // draw is not.
    static unsigned int SeedWhereFirstDrawIs(int car, int n, bool is) {
        for (unsigned int seed = 2;; ++seed) {
            const std::vector<int> d = SeededRand::Draws(seed, n, 2);
            if ((d[0] == car) == is && d[1] != car) return seed;
        }
    }
};

TEST_F(AttractLayout, AnAttemptTriesCandidatesInTurn) {
    constexpr int kCars = 4;
    race.Create(kCars, 0x0);
    RecordingCameras cameras;
    // Followed: car 0.
    {
        SCOPED_TRACE("the first draw is another car: that car alone is tried");
        const unsigned int seed = SeedWhereFirstDrawIs(0, kCars, false);
        const int first = SeededRand::Draws(seed, kCars, 1)[0];
        cameras.Follow(CameraOf(0));
        SeededRand rand(seed);
        EXPECT_FALSE(Change(cameras));
        EXPECT_EQ(cameras.targets, (std::vector<IQW_CameraComponent*>{CameraOf(first), CameraOf(0)}));
    }
    {
        SCOPED_TRACE("the first draw is the followed car: from the redrawn car on up to it");
        const unsigned int seed = SeedWhereFirstDrawIs(0, kCars, true);
        const int next = SeededRand::Draws(seed, kCars, 2)[1];
        std::vector<IQW_CameraComponent*> expected;
        for (int i = next; i != 0; i = (i + 1) % kCars) expected.push_back(CameraOf(i));
        expected.push_back(CameraOf(0));  // the followed car's index ends the attempt
        expected.push_back(CameraOf(0));  // and the camera goes back to it
        cameras.Follow(CameraOf(0));
        SeededRand rand(seed);
        EXPECT_FALSE(Change(cameras));
        EXPECT_EQ(cameras.targets, expected);
    }
    {
        SCOPED_TRACE("a candidate that gives another camera is aimed at twice");
        const unsigned int seed = SeedWhereFirstDrawIs(0, kCars, false);
        const int first = SeededRand::Draws(seed, kCars, 1)[0];
        cameras.switching = {CameraOf(first)};
        cameras.Follow(CameraOf(0));
        SeededRand rand(seed);
        EXPECT_TRUE(Change(cameras));
        EXPECT_EQ(cameras.targets, (std::vector<IQW_CameraComponent*>{CameraOf(first), CameraOf(first)}));
    }
}

TEST_F(AttractLayout, ASingleCarIsNeverLeft) {
    race.Create(1, 0x0);
    RecordingCameras cameras;
    cameras.Follow(CameraOf(0));
    SeededRand rand(7);
    EXPECT_FALSE(Change(cameras));
    EXPECT_TRUE(cameras.targets.empty());
    EXPECT_FALSE(CDUX_ZVGOAttract::ChangeCar(cameras, nullptr));
}

TEST_F(AttractLayout, TheCameraMovesOnOnlyPastTwentySeconds) {
    race.Create(3, 0x0);
    race.Keep(*player, "Menu\\GO_Attract.vxf");
    CQW_Layout::s_iPlayer = 0;
    const u32 handle = player->ExecuteFromMemory("Menu\\GO_Attract.vxf", true);
    CQW_ZFlashFile* movie = player->GetFile(handle);
    ASSERT_NE(movie, nullptr);
    CDUX_ZVGOAttract* view = dynamic_cast<CDUX_ZVGOAttract*>(movie->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCameraMng(), nullptr);
    // Without human cars the camera follows the race's car 0, on the after-race camera.
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), CameraOf(0));
    EXPECT_FALSE(movie->GetNavigationMng()->HasCustomPads());
    SeededRand rand(3);
    const struct {
        float dt;
        float seconds;  // afterwards
    } steps[] = {{10.0f, 10.0f}, {10.0f, 20.0f}, {0.5f, 0.0f}, {20.0f, 20.0f}, {1.0f, 0.0f}};
    for (const auto& s : steps) {
        view->Frame(s.dt);
        EXPECT_FLOAT_EQ(view->GetSeconds(), s.seconds);
    }
    // Pad 0 without human cars: still the race's car 0, and the default pads.
    view->SetEnabledOnlyPad(1);
    view->SetEnabledOnlyPad(0);
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), CameraOf(0));
    EXPECT_FALSE(movie->GetNavigationMng()->HasCustomPads());
    player->Unload(handle);
}

TEST_F(AttractLayout, APadFollowsItsOwnHumanCar) {
    race.Create(3, 0x6);  // cars 1 and 2 are human cars 0 and 1
    race.Keep(*player, "Menu\\GO_Attract.vxf");
    CQW_Layout::s_iPlayer = 0;
    const u32 handle = player->ExecuteFromMemory("Menu\\GO_Attract.vxf", true);
    CDUX_ZVGOAttract* view = dynamic_cast<CDUX_ZVGOAttract*>(player->GetFile(handle)->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), CameraOf(1));
    view->SetEnabledOnlyPad(1);
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), CameraOf(2));
    EXPECT_FALSE(player->GetFile(handle)->GetNavigationMng()->HasCustomPads());
    player->Unload(handle);
}

}  // namespace
