// A race car's level of detail: the two slot pools handed out nearest car first, the
// player's car under an in-car camera, cars out of view, the wheels' blur.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CLODModel3d.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"

namespace {

using CarFrameTest::Cars;
using CarFrameTest::SlotPoolsScope;
using CarModelTest::CarParts;
using NOX::GVector3;

// Squared distances at which the chassis switches to its second and third level.
constexpr float kLevel1 = 100.0f;
constexpr float kLevel2 = 400.0f;

class CarLOD : public CarModelTest::CarModel {
protected:
    // The cars' models, the first imported, the others cloned from it; every car drawn in
    // each screen of a multi-screen race, so in view without a camera.
    void LoadCars(Cars& cars) {
        CarParts parts;
        parts.lodLimits = {kLevel1, kLevel2};
        PutCar(parts);
        for (int i = 0; i < cars.Count(); ++i) {
            cars.Graphics(i).SetScene(world);
            CVehicleCfg cfg = Cfg("Car");
            ASSERT_TRUE(cars.Graphics(i).Load(&cfg, nullptr, nullptr, false, i ? &cars.Graphics(0) : nullptr, true));
        }
        CQW_GraphicsComponent::s_bMulti = true;
    }
    // The car placed at squared distance d2 from the camera at the origin.
    static void Place(Cars& cars, int i, float d2) {
        cars.Physics(i).m_vPosition = GVector3(0.0f, 0.0f, std::sqrt(d2));
        cars.Graphics(i).UpdateMatrix(GVector3(0.0f, 0.0f, 0.0f), 1.0f, 0.9f, NOX::CFrustum());
    }
    static void SetPools(int lod0, int lod1) {
        SlotPoolsScope::Pool(1).SetNumSlots(lod0);
        SlotPoolsScope::Pool(2).SetNumSlots(lod1);
        SlotPoolsScope::Pool(1).FreeAll();
        SlotPoolsScope::Pool(2).FreeAll();
    }
    static int RootLevel(CQW_GraphicsComponent& car) {
        return static_cast<NOX::CLODModel3d*>(car.GetModel())->GetActiveLOD();
    }
    static bool AnyWheelShown(const CQW_GraphicsComponent& car) {
        for (int i = 0; i < 4; ++i)
            for (const NOX::CObject3d* wheel : {car.GetWheel(i), car.GetWheelBlur(i)})
                if (wheel && !Hidden(wheel)) return true;
        return false;
    }

    SlotPoolsScope pools;
};

TEST_F(CarLOD, SlotsGoToTheNearestCarsInTurn) {
    struct Case {
        const char* name;
        int lod0, lod1;
        float distances[3];  // visited in this order, nearest first
        unsigned int levels[3];
    } const cases[] = {
        {"a first pool of two: the third car reduced", 2, 7, {10.0f, 20.0f, 30.0f}, {0, 0, 1}},
        {"reduced cars past the second pool: root only", 2, 1, {150.0f, 160.0f, 170.0f}, {1, 2, 2}},
        {"far cars ask for the root alone", 3, 7, {10.0f, 500.0f, 900.0f}, {0, 2, 2}},
        {"no slots at all", 0, 0, {10.0f, 20.0f, 30.0f}, {2, 2, 2}},
    };
    Cars cars(3, false);
    LoadCars(cars);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPools(c.lod0, c.lod1);
        for (int i = 0; i < 3; ++i) {
            Place(cars, i, c.distances[i]);
            cars.Graphics(i).SelectCarLOD();
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cars.Graphics(i).GetCarLOD(), c.levels[i]);
            EXPECT_EQ(RootLevel(cars.Graphics(i)), static_cast<int>(c.levels[i]));
            EXPECT_EQ(AnyWheelShown(cars.Graphics(i)), c.levels[i] == 0);
            EXPECT_EQ(Hidden(cars.Graphics(i).GetPart(eQW_FrontBumper).Get3dModel()), c.levels[i] != 0);
            EXPECT_EQ(Hidden(cars.Graphics(i).GetNumberPlate()), c.levels[i] != 0);
            EXPECT_FALSE(Hidden(cars.Graphics(i).GetModel()));
        }
    }
}

TEST_F(CarLOD, DistanceBandsFromTheScaledDistance) {
    Cars cars(1, false);
    LoadCars(cars);
    SetPools(2, 2);
    const struct {
        float d2;
        unsigned int band;
    } cases[] = {{0.0f, 0}, {1200.0f / 0.7f - 1.0f, 0}, {1200.0f / 0.7f + 1.0f, 1}, {6000.0f, 2},
                 {8500.0f / 0.7f - 1.0f, 3}, {8500.0f / 0.7f + 1.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d2);
        Place(cars, 0, c.d2);
        cars.Graphics(0).SelectCarLOD();
        EXPECT_EQ(cars.Graphics(0).GetDistanceBand(), c.band);
    }
}

TEST_F(CarLOD, ThePlayersCarFromInsideIsWholeWhileASlotIsFree) {
    Cars cars(2, false);
    LoadCars(cars);
    cars.Physics(0).SetFlags(CVehicle::eFlag_Human);
    cars.Physics(1).SetFlags(CVehicle::eFlag_AI);
    // The player looks around the car (its camera arm turned): the full car at any
    // distance; the computer car as far away gets the root alone.
    cars.Camera(0).SetArmRotation(0.5f);
    cars.Camera(1).SetArmRotation(0.5f);
    SetPools(1, 2);
    for (int i = 0; i < 2; ++i) {
        Place(cars, i, 5000.0f);
        cars.Graphics(i).SelectCarLOD();
    }
    EXPECT_EQ(cars.Graphics(0).GetCarLOD(), 0u);
    EXPECT_EQ(cars.Graphics(1).GetCarLOD(), 2u);
    // Without a free slot the override gets the reduced car.
    SetPools(0, 2);
    Place(cars, 0, 5000.0f);
    cars.Graphics(0).SelectCarLOD();
    EXPECT_EQ(cars.Graphics(0).GetCarLOD(), 1u);
}

TEST_F(CarLOD, WheelsBlurAboveFiftyRadiansPerSecond) {
    Cars cars(1, false);
    LoadCars(cars);
    SetPools(2, 2);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    const float speeds[4] = {50.0f, 50.01f, -80.0f, 120.0f};
    for (int i = 0; i < 4; ++i) cars.Physics(0).GetWheel(i).m_oStatus.fAngularSpeed = speeds[i];
    Place(cars, 0, 10.0f);
    car.SelectCarLOD();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool blurred = speeds[i] > 50.0f;
        EXPECT_EQ(car.IsWheelBlurred(i), blurred);
        EXPECT_EQ(Hidden(car.GetWheel(i)), blurred);
        EXPECT_EQ(Hidden(car.GetWheelBlur(i)), !blurred);
        EXPECT_EQ(Hidden(car.GetRimBlur(i)), !blurred);
    }
}

TEST_F(CarLOD, ACarOutOfViewKeepsItsLevelPartsAndBlur) {
    Cars cars(1, false);
    LoadCars(cars);
    SetPools(2, 2);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    cars.Physics(0).GetWheel(0).m_oStatus.fAngularSpeed = 90.0f;
    Place(cars, 0, 10.0f);
    car.SelectCarLOD();
    ASSERT_EQ(car.GetCarLOD(), 0u);
    ASSERT_TRUE(car.IsWheelBlurred(0));
    // Out of view (a single screen without a camera): far away and slow, nothing changes.
    CQW_GraphicsComponent::s_bMulti = false;
    cars.Physics(0).GetWheel(0).m_oStatus.fAngularSpeed = 0.0f;
    Place(cars, 0, 900.0f);
    ASSERT_FALSE(car.IsInView());
    car.SelectCarLOD();
    EXPECT_EQ(car.GetCarLOD(), 0u);
    EXPECT_TRUE(car.IsWheelBlurred(0));
    EXPECT_FALSE(Hidden(car.GetWheelBlur(0)));
    EXPECT_FALSE(Hidden(car.GetPart(eQW_FrontBumper).Get3dModel()));
    EXPECT_EQ(RootLevel(car), 0);
}

// A split screen hides a car in the viewport that follows it from inside and shows it in
// the other, after the level of detail chose its models: the show puts back that choice
// (the reduced car's parts and wheels, a blurred wheel's plain model) rather than every
// model, and the hiding takes the shadow's model with the car.
TEST_F(CarLOD, AViewportsShowKeepsWhatTheLevelOfDetailHid) {
    Cars cars(2, false);
    LoadCars(cars);
    SetPools(1, 2);
    cars.Physics(0).GetWheel(1).m_oStatus.fAngularSpeed = 90.0f;
    Place(cars, 0, 10.0f);
    cars.Graphics(0).SelectCarLOD();
    Place(cars, 1, 20.0f);
    cars.Graphics(1).SelectCarLOD();
    ASSERT_EQ(cars.Graphics(0).GetCarLOD(), 0u);
    ASSERT_EQ(cars.Graphics(1).GetCarLOD(), 1u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CQW_GraphicsComponent& car = cars.Graphics(i);
        std::vector<bool> before;
        const auto nodes = [&car] {
            std::vector<const NOX::CObject3d*> all = {car.GetPart(eQW_FrontBumper).Get3dModel(), car.GetNumberPlate()};
            for (int w = 0; w < 4; ++w) {
                all.push_back(car.GetWheel(w));
                all.push_back(car.GetWheelBlur(w));
                all.push_back(car.GetRimBlur(w));
            }
            return all;
        };
        for (const NOX::CObject3d* node : nodes()) before.push_back(node && Hidden(node));
        // Shown in a viewport it was not hidden in: as it stands.
        car.SetPartsVisible(true, 0, true);
        // Hidden in one viewport, shown in the next.
        car.SetPartsVisible(false, 0, true);
        for (const NOX::CObject3d* node : nodes()) {
            if (node) {
                EXPECT_TRUE(Hidden(node));
            }
        }
        if (car.GetShadow() && car.GetShadow()->GetCurrentModel()) {
            EXPECT_TRUE(Hidden(car.GetShadow()->GetCurrentModel()));
        }
        car.SetPartsVisible(true, 0, true);
        std::vector<bool> after;
        for (const NOX::CObject3d* node : nodes()) after.push_back(node && Hidden(node));
        EXPECT_EQ(after, before);
    }
    // What the level chose: the full car with wheel 1 blurred; the reduced car without parts.
    EXPECT_TRUE(Hidden(cars.Graphics(0).GetWheel(1)));
    EXPECT_FALSE(Hidden(cars.Graphics(0).GetWheelBlur(1)));
    EXPECT_TRUE(Hidden(cars.Graphics(0).GetWheelBlur(0)));
    EXPECT_TRUE(Hidden(cars.Graphics(1).GetPart(eQW_FrontBumper).Get3dModel()));
    EXPECT_TRUE(Hidden(cars.Graphics(1).GetNumberPlate()));
}

}  // namespace
