// The car's set-up: the property file read by Init, the steps of ApplyProperties that
// the tables of the car's set-up fix, the steering modulator file, a car without a
// wheelbase, the career's changes undone, and the flag rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameLib/Vehicle/CVehicle.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using CarPropertyFiles::SCar;
using NOX::GVector3;

namespace {

// A car set up straight from records (no files).
class CarSetup : public ::testing::Test {
protected:
    // Returns what ApplyProperties returns: 1 when the set-up succeeds, 0 when the wheels give no
    // usable wheelbase. Tests assert on it before they look at the car, since the derived values
    // mean nothing after a refusal.
    int Apply(const SCar& records, const CQW_SteeringWheelMod* modulators = nullptr) {
        // Mounting comes first because ApplyProperties derives the wheelbase and the local offsets
        // from the models' wheel positions. Doing it on each call also lets a test apply changed
        // records to the same car.
        CarTest::MountWheels(car);
        return car.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, modulators);
    }

    // Declared ahead of the car, so it is constructed before it and destroyed after it.
    CarTest::GlobalsScope globals;
    CVehicle car;
};

const char kModulatorFile[] = "Data\\Cars\\Standard\\WheelsModulators.xml";

// The XML layer in the mode given, reading text before caches; put back afterwards.
class XmlScope {
public:
    // The initialiser list takes both old values before the body changes them. The XML settings
    // are static and shared by the whole process, so a scope that saved them too late would leak
    // its mode into later tests.
    explicit XmlScope(bool unicode)
        : m_bUnicode(CQW_AbsXmlMng::s_bUnicode), m_uOptions(CQW_XmlMng::s_oMe.GetOptions()) {
        CQW_AbsXmlMng::s_bUnicode = unicode;
        // The flag is OR-ed into the saved options, so the other options stay as they were.
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    // Runs on each way out of the enclosing block, a failed ASSERT included. Declared inside a
    // loop, the scope puts the settings back before the next pass saves them again.
    ~XmlScope() {
        CQW_AbsXmlMng::s_bUnicode = m_bUnicode;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
    }

private:
    bool m_bUnicode;
    uint32_t m_uOptions;
};

}  // namespace

TEST_F(CarSetup, SubStepsFromTheIterations) {
    // -3, 0 and 1 all end as one step, while 2 and 4 are kept. The lower bound matters because the
    // frame time is divided by this count: 0 would give an infinite sub-step and -3 a negative
    // one.
    for (int iterations : {-3, 0, 1, 2, 4}) {
        SCar records = CarTest::TestCarRecords();
        records.vehicle.iIterations = iterations;
        ASSERT_EQ(Apply(records), 1);
        const int expected = iterations < 2 ? 1 : iterations;
        EXPECT_EQ(car.GetProperties().iIterations, expected);
        EXPECT_EQ(car.m_fSubStep, g_fFrameTime / static_cast<float>(expected)) << iterations;
    }
}

TEST_F(CarSetup, DriveShares) {
    SCar records = CarTest::TestCarRecords();
    // With all the traction at the rear, each of the two rear wheels gets 0.5, so the shares add
    // up to 1 although the record says 2. The share of a driven wheel is then 1 / 2.
    records.front.fTraction = 0.0f;
    records.rear.fTraction = 2.0f;
    ASSERT_EQ(Apply(records), 1);
    EXPECT_EQ(car.GetWheel(0).m_oProperties.fTraction, 0.0f);
    EXPECT_EQ(car.GetWheel(2).m_oProperties.fTraction, 0.5f);
    EXPECT_EQ(car.m_fDrivenWheelShare, 0.5f);
    // The final ratio follows the model's wheel (0.35) against the file's radius (0.25).
    records.rear.fRadius = 0.25f;
    ASSERT_EQ(Apply(records), 1);
    // The smaller radius in the file raises the ratio by 0.35 / 0.25 = 1.4.
    EXPECT_FLOAT_EQ(car.m_oEngine.m_fFinalRatio, records.engine.fFinalRatio * 0.35f / 0.25f);

    // No axle is driven now. The share falls back to 0.25, one of four wheels, instead of a
    // division by zero, and the final ratio stays as the record has it although the rear radius is
    // still 0.25 from the step before.
    records.front.fTraction = 0.0f;
    records.rear.fTraction = 0.0f;
    ASSERT_EQ(Apply(records), 1);
    EXPECT_EQ(car.m_fDrivenWheelShare, 0.25f);
    EXPECT_EQ(car.m_oEngine.m_fFinalRatio, records.engine.fFinalRatio);
}

TEST_F(CarSetup, CentreOfGravityFromTheWeightDistribution) {
    // A front weight share above -10 replaces the position in the record: share x wheelbase + z of
    // the rear wheels. So 0.75 gives 0.75 x 2.6 - 1.3 = 0.65, and 0.5 gives the middle, 0. A share
    // of -10 or less means that fCGPosition is taken as it stands. The bound is -10 and not 0,
    // which is why -9 still goes through the formula and lands at -24.7.
    struct Case {
        float weightFront, cgPosition, expected;
    };
    // Wheelbase 2.6, rear wheels at z -1.3.
    const Case cases[] = {
        {-10.0f, 0.2f, 0.2f},
        {-11.0f, -0.3f, -0.3f},
        {0.5f, 0.2f, 0.0f},
        {0.75f, 0.2f, 0.65f},
        {-9.0f, 0.2f, -9.0f * 2.6f - 1.3f},
    };
    for (const Case& c : cases) {
        SCar records = CarTest::TestCarRecords();
        records.vehicle.fWeightDPFront = c.weightFront;
        records.vehicle.fCGPosition = c.cgPosition;
        ASSERT_EQ(Apply(records), 1);
        EXPECT_NEAR(car.GetProperties().fCGPosition, c.expected, 1e-5f) << c.weightFront;
        // Compared exactly: the offset must be the same value that the properties hold, not one
        // worked out a second time.
        EXPECT_EQ(car.m_vCGOffset.z, car.GetProperties().fCGPosition);
    }
}

TEST_F(CarSetup, SuspensionGeometry) {
    SCar records = CarTest::TestCarRecords();
    records.vehicle.fCGPosition = 0.26f;  // a tenth of the wheelbase forward
    records.vehicle.fWheelDistanceX = 2.0f;  // the models' track is 1.6
    ASSERT_EQ(Apply(records), 1);
    // Static compression from the balance of moments, for one side of the car and so half of the
    // 2000 kg. A front wheel carries 9810 x 1.56 / 2.6 = 5886 N, which the spring of 50000 N/m
    // takes with 0.11772 m. A rear wheel carries 3924 N, or 0.07848 m. The lever of each axle is
    // the distance from the centre of gravity to the other axle.
    const float front = 9.81f * 1000.0f * (0.26f + 1.3f) / (2.6f * 50000.0f);
    const float rear = 9.81f * 1000.0f * (1.3f - 0.26f) / (2.6f * 50000.0f);
    for (int i = 0; i < 4; ++i) {
        const CWheel& w = car.GetWheel(i);
        const float compression = i < 2 ? front : rear;
        // The travel of 0.15 either way is centred on the static compression and not on zero, so
        // the front runs from -0.03228 to 0.26772.
        EXPECT_NEAR(w.m_fMaxCompression, compression + 0.15f, 1e-6f) << i;
        EXPECT_NEAR(w.m_fMinCompression, compression - 0.15f, 1e-6f) << i;
        // Wheels 0 and 1 are the front pair, and odd indices sit on the negative x side.
        const float x = (i & 1) ? -0.8f : 0.8f;
        const float z = i < 2 ? 1.3f : -1.3f;
        // The model offset keeps the position of the model, while the local offset below carries
        // the corrections from the record.
        EXPECT_NEAR(w.m_vModelOffset.x, x, 1e-6f);
        // The track of 2.0 against the models' 1.6 moves each wheel out by half the difference,
        // 0.2, so x becomes 1.0 or -1.0.
        EXPECT_NEAR(w.m_vLocalOffset.x, x + ((i & 1) ? -0.2f : 0.2f), 1e-6f) << i;
        EXPECT_NEAR(w.m_vLocalOffset.y, 0.3f - 0.5f - compression, 1e-6f) << i;
        // Local offsets count from the centre of gravity, so moving it 0.26 forward leaves the
        // front axle at 1.04 and the rear axle at -1.56.
        EXPECT_NEAR(w.m_vLocalOffset.z, z - 0.26f, 1e-6f) << i;
    }
    // The loads of the four static compressions carry the weight.
    EXPECT_NEAR(2.0f * 50000.0f * (front + rear), 9.81f * 2000.0f, 0.5f);
    EXPECT_FLOAT_EQ(car.m_fTrackWidth, 2.0f);
    EXPECT_FLOAT_EQ(car.m_fWheelBase, 2.6f);
    // The limit is the wheelbase over the smallest steering radius, 5 in the test records: 2.6 / 5
    // = 0.52.
    EXPECT_FLOAT_EQ(car.m_fSteerLimit, 2.6f / 5.0f);
}

TEST_F(CarSetup, SlipstreamSettings) {
    SCar records = CarTest::TestCarRecords();
    // The record holds km/h and the car keeps m/s, so 36 becomes 10. A maximum that is not above
    // the minimum is moved to 0.1 above it, which keeps the divisor of the speed scale from being
    // zero: 1 / (10.1 - 10) = 10. The cunning speed of 18 km/h would be 5 m/s and is raised to the
    // minimum.
    records.vehicle.fMinSlipStreamSpeed = 36.0f;
    records.vehicle.fMaxSlipStreamSpeed = 36.0f;  // not above the minimum
    records.vehicle.fMinCunningSpeed = 18.0f;     // below the minimum
    ASSERT_EQ(Apply(records), 1);
    EXPECT_FLOAT_EQ(car.GetProperties().fMinSlipStreamSpeed, 10.0f);
    EXPECT_FLOAT_EQ(car.GetProperties().fMaxSlipStreamSpeed, 10.1f);
    EXPECT_FLOAT_EQ(car.GetProperties().fMinCunningSpeed, 10.0f);
    // The tolerance is wider here because 10.1 - 10 in floats loses digits, and the reciprocal
    // magnifies the error.
    EXPECT_NEAR(car.m_fSlipstreamSpeedScale, 10.0f, 1e-3f);

    // A distance of zero is replaced by -100. The speeds are still in km/h in this record, as
    // Apply takes it const, so applying it again does not convert them twice.
    records.vehicle.fMaxSlipstreamDistance = 0.0f;
    ASSERT_EQ(Apply(records), 1);
    EXPECT_EQ(car.GetProperties().fMaxSlipstreamDistance, -100.0f);
}

TEST_F(CarSetup, AssistsAndEngineStart) {
    CVehicleCfg cfg;
    // Zeroed first, so that the assists not named below are off and the driver's choices are known
    // in full.
    std::memset(&cfg, 0, sizeof cfg);
    cfg.m_iGearMode = 1;
    cfg.m_bAbs = true;
    car.SetVehicleCfg(&cfg);
    ASSERT_EQ(Apply(CarTest::TestCarRecords()), 1);
    // The driver's configuration decides for a car without the computer flag: gear mode 1 is the
    // manual box, ABS is on, and TCS stays off from the zeroed struct. The car's ABS setting has
    // to reach each wheel as well.
    EXPECT_FALSE(car.m_oEngine.m_bAutomatic);
    EXPECT_TRUE(car.m_bABS);
    EXPECT_FALSE(car.m_bTCS);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car.GetWheel(i).m_bABS);
    // Applying the records also puts the engine in its starting state, neutral and not turning.
    EXPECT_EQ(car.m_oEngine.m_cGear, CCEngine::kGearNeutral);
    EXPECT_EQ(car.m_oEngine.m_fSpeed, 0.0f);
    // A computer driver always has every assist and the automatic box.
    car.SetFlags(CVehicle::eFlag_AI);
    ASSERT_EQ(Apply(CarTest::TestCarRecords()), 1);
    EXPECT_TRUE(car.m_oEngine.m_bAutomatic);
    EXPECT_TRUE(car.m_bTCS);
    // fTCSCoeff 0.5 becomes 0.9 - 0.8 x 0.5.
    EXPECT_FLOAT_EQ(car.GetProperties().fTCSCoeff, 0.5f);
    // The configuration is a local of this test, while the car belongs to the fixture and lives
    // longer, so the pointer is taken back before the struct goes out of scope.
    car.SetVehicleCfg(nullptr);
}

TEST_F(CarSetup, ModulatorRowFromTheControllerWord) {
    CQW_SteeringWheelMod modulators;
    // The first number of a row is a factor on fSteerChangeUp, and the last two replace the
    // counter-steer help and the mode unless they are -1. Row 0 gives 0.04 x 0.5 = 0.02 with 2 and
    // 4, and row 1 gives 0.01 with both defaults kept.
    modulators.m_aRows[0] = {0.5f, 2.0f, 2.0f, 2, 4};
    modulators.m_aRows[1] = {0.25f, 1.0f, 1.0f, -1, -1};
    modulators.m_aRows[2] = {1.0f, 1.0f, 1.0f, 1, -1};
    CVehicleCfg cfg;
    std::memset(&cfg, 0, sizeof cfg);
    car.SetVehicleCfg(&cfg);
    const SCar records = CarTest::TestCarRecords();
    struct Case {
        int row;
        float steerChangeUp;
        int counterSteer, mode;
    };
    // The defaults: fSteerChangeUp 0.04, counter-steer help 0, mode 1.
    const Case cases[] = {{0, 0.02f, 2, 4}, {1, 0.01f, 0, 1}, {2, 0.04f, 1, 1}, {3, 0.04f, 0, 1}};
    for (const Case& c : cases) {
        // The row number sits above the low byte. The 1 in the low byte must not affect the
        // choice, so the words run 0x001, 0x101, 0x201, 0x301. Row 3 lies past the three filled in
        // and leaves the defaults. The car sees each new word without another SetVehicleCfg
        // because it keeps the pointer.
        cfg.m_iControllerCfg = (c.row << 8) | 0x1;
        ASSERT_EQ(Apply(records, &modulators), 1);
        EXPECT_FLOAT_EQ(car.GetProperties().fSteerChangeUp, c.steerChangeUp) << c.row;
        EXPECT_EQ(car.GetProperties().iCounterSteerHelp, c.counterSteer) << c.row;
        EXPECT_EQ(car.GetProperties().iSteerChangeMode, c.mode) << c.row;
    }
    car.SetVehicleCfg(nullptr);
}

TEST_F(CarSetup, NoWheelbaseIsRefused) {
    // Misnamed wheel models leave every mounting position at the origin.
    CarTest::MountWheels(car, 0.0f, 0.0f, 0.0f);
    SCar records = CarTest::TestCarRecords();
    // Called directly, since Apply would mount the wheels at their proper places again and hide
    // the case.
    EXPECT_EQ(car.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, nullptr), 0);
    // Front and rear swapped.
    CarTest::MountWheels(car, 0.8f, 0.3f, -1.3f);
    EXPECT_EQ(car.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, nullptr), 0);
    // The file's wheelbase stands in for the models'.
    records.vehicle.fWheelDistanceZ = 2.6f;
    EXPECT_EQ(car.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, nullptr), 1);
    EXPECT_FLOAT_EQ(car.m_fWheelBase, 2.6f);
    for (int i = 0; i < 4; ++i) {
        // The static compression divides by the wheelbase. Had the zero or negative one of the
        // models been used, infinities or wrong signs would spread from here into the offsets.
        EXPECT_TRUE(std::isfinite(car.GetWheel(i).m_fMaxCompression)) << i;
        EXPECT_TRUE(std::isfinite(car.GetWheel(i).m_vLocalOffset.z)) << i;
    }
}

TEST_F(CarSetup, SetFlagsKeepsHumanAndComputerApart) {
    struct Case {
        uint32_t before, set, after;
    };
    // Bits 1 and 2 exclude each other: setting one drops the other, so 2 + 1 gives 1 and 5 + 2
    // gives 6, with the unrelated bit 4 kept. Asking for both in a single call sets both, as 2 + 3
    // shows.
    const Case cases[] = {
        {2, 1, 1}, {2, 3, 3}, {2, 9, 9}, {1, 2, 2}, {5, 2, 6}, {0, 0x80, 0x80},
    };
    for (const Case& c : cases) {
        // Written straight to the field, because going through SetFlags would already apply the
        // rule under test.
        car.m_uiFlags = c.before;
        car.SetFlags(c.set);
        EXPECT_EQ(car.GetFlags(), c.after) << c.before << " + " << c.set;
    }
    car.m_uiFlags = 0x2D;
    car.ClearFlags(0x0C);
    EXPECT_EQ(car.GetFlags(), 0x21u);
    // One common bit is enough for CheckFlags: 0x21 and 0x30 share 0x20. The cleared pair 0x0C
    // shares none.
    EXPECT_TRUE(car.CheckFlags(0x30));
    EXPECT_FALSE(car.CheckFlags(0x0C));
}

TEST_F(CarSetup, StatusRoundTripAndAGearOutsideTheBox) {
    ASSERT_EQ(Apply(CarTest::TestCarRecords()), 1);
    car.m_vMomentum = GVector3(2000.0f, 0.0f, 4000.0f);
    car.m_vAngularMomentum = GVector3(0.0f, 300.0f, 0.0f);
    car.m_qOrientation = NOX::GQuaternion(GVector3::UNIT_Y, 0.3f, NOX::eEulerRadFlag);
    // The axes are derived from the orientation, so they have to be brought up to date before they
    // serve as the expected values further down.
    car.UpdateAuxVars();
    car.m_oState.fSteer = 0.2f;
    car.m_oEngine.m_cGear = 3;
    car.GetWheel(2).m_oStatus.fAngularSpeed = 12.0f;
    CVehicle::SStatus status;
    car.SaveData(&status);

    CVehicle other;
    CarTest::MountWheels(other);
    const SCar records = CarTest::TestCarRecords();
    ASSERT_EQ(other.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, nullptr), 1);
    other.RestoreData(&status);
    // Velocity and axes are worked out again from the restored momentum and orientation: (2000, 0,
    // 4000) / 2000 kg = (1, 0, 2). The angle of the front wheel likewise follows from the restored
    // steering.
    EXPECT_EQ(other.m_vVelocity, GVector3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(other.m_aAxis[2], car.m_aAxis[2]);
    EXPECT_EQ(other.m_oEngine.m_cGear, 3);
    EXPECT_EQ(other.GetWheel(2).m_oStatus.fAngularSpeed, 12.0f);
    EXPECT_EQ(other.GetWheel(0).m_fSteerAngle, 0.2f);
    CVehicle::SStatus again;
    other.SaveData(&again);
    // Saving the restored car must give the same bytes, which covers the fields that are not
    // compared one by one above.
    EXPECT_EQ(std::memcmp(&again, &status, sizeof status), 0);

    // A status from a damaged save cannot put the box in a gear it lacks.
    status.oEngine.cGear = 40;
    other.RestoreData(&status);
    EXPECT_EQ(other.m_oEngine.m_cGear, CCEngine::kGearNeutral);
    status.oEngine.cGear = -3;
    other.RestoreData(&status);
    EXPECT_EQ(other.m_oEngine.m_cGear, CCEngine::kGearNeutral);
}

// ---- With files --------------------------------------------------------------------

class CarInit : public CarTest::CarFixture {};

TEST_F(CarInit, ReadsThePropertyFileAndRests) {
    SCar records = CarTest::TestCarRecords();
    // Different from the 2000 kg of the test records, so the value can only have come through the
    // written file.
    records.vehicle.fMass = 1750.0f;
    CQW_PhysicsComponent& car = MakeCar(records);
    EXPECT_EQ(car.m_fMass, 1750.0f);
    EXPECT_EQ(car.m_iIndex, 0);
    EXPECT_STREQ(car.m_szName, "TestTrack");
    EXPECT_EQ(car.m_fDragFactor, 1.0f);
    EXPECT_TRUE(car.IsEnabled());
    EXPECT_EQ(car.m_oSteeringMod.m_aRows[1].fSteerChangeUpMod, 1.0f);  // no modulator file
}

TEST_F(CarInit, AWheelbaseOfZeroSwitchesTheCarOff) {
    WriteCar(CarTest::TestCarRecords());
    // The wheels are deliberately not mounted. Their positions then give no wheelbase, the set-up
    // is refused, and Init must report that and leave the car neither enabled nor active.
    CQW_PhysicsComponent car;
    car.SetVehicleCfg(&m_cfg);
    EXPECT_FALSE(car.Init("TestTrack", 1));
    EXPECT_FALSE(car.IsEnabled());
    EXPECT_FALSE(car.IsActive());
}

TEST_F(CarInit, CareerChangesAreUndone) {
    sQW_RPGGameParameters career;
    // After zeroing, the factors that are not under test are set to 1, so that they leave their
    // properties alone.
    std::memset(&career, 0, sizeof career);
    career.fCarGrip = 2.0f;
    career.fCarBrakingForce = 1.5f;
    career.fCarSteering = 2.0f;
    career.fSpringStifness = 1.0f;
    career.fCarTorque = 1.0f;
    career.fShiftGearsTime = 1.0f;
    career.fGearFinalRatio = 1.0f;
    WriteCar(CarTest::TestCarRecords());
    CQW_PhysicsComponent car;
    CarTest::MountWheels(car);
    car.SetVehicleCfg(&m_cfg);
    // Given before Init, which applies the career while it sets the car up.
    car.SetRPGParameters(&career);
    ASSERT_TRUE(car.Init("TestTrack", 0));
    // Grip is 2.1 x 2, braking force 30000 x 1.5, and the steering factor divides: a radius of 5 /
    // 2 = 2.5 makes the car turn tighter.
    EXPECT_FLOAT_EQ(car.GetWheel(0).m_oProperties.fGrip, 4.2f);
    EXPECT_FLOAT_EQ(car.m_fBrakeForce, 45000.0f * g_fBrakeForceFactor);
    EXPECT_FLOAT_EQ(car.GetProperties().fMinSteerRadius, 2.5f);
    car.RestoreRPGProperties();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(car.GetWheel(i).m_oProperties.fGrip, 2.1f) << i;
    // The copy of the front record kept by the car must be back as well, not just the values in
    // the wheels.
    EXPECT_FLOAT_EQ(car.m_oReadFront.fGrip, 2.1f);
    EXPECT_FLOAT_EQ(car.m_fBrakeForce, 30000.0f * g_fBrakeForceFactor);
    EXPECT_FLOAT_EQ(car.m_fHandBrakeForce, 30000.0f * g_fHandBrakeForceFactor);
    EXPECT_FLOAT_EQ(car.GetProperties().fMinSteerRadius, 5.0f);
    // Both follow from other properties, so restoring the radius is not enough: with 2.5 left in
    // it the limit would be 1.04 instead of 0.52.
    EXPECT_FLOAT_EQ(car.m_fSteerLimit, 2.6f / 5.0f);
    EXPECT_FLOAT_EQ(car.GetProperties().fSteerTurnRadiusThreshold, 2.6f / 300.0f);
}

TEST_F(CarInit, SteeringModulatorFile) {
    // Easy fills row 0 and Pro row 2. Hard matches no row name and fUnknown no field, and both
    // must be skipped without disturbing their neighbours. Fields that are absent keep the
    // defaults, 1 for a factor and -1 for an override.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<WheelsModulators>\n"
        "  <Easy><fSteerChangeUpMod>0.5</fSteerChangeUpMod><iCounterSteerHelpOvr>2</iCounterSteerHelpOvr></Easy>\n"
        "  <Hard><fSteerChangeUpMod>9</fSteerChangeUpMod></Hard>\n"
        "  <Pro><fSteerChangeDownMod>1.5</fSteerChangeDownMod><iSteerChangeModeOvr>4</iSteerChangeModeOvr>"
        "<fUnknown>3</fUnknown></Pro>\n"
        "</WheelsModulators>\n";
    IOLibTest::g_ramDrive->files.push_back({kModulatorFile, xml});
    for (bool unicode : {true, false}) {
        XmlScope scope(unicode);
        // A fresh object on each pass, so that values read in the first mode cannot make the
        // second one pass.
        CQW_SteeringWheelMod m;
        CVehicle::ReadSteeringWheelModulator(kModulatorFile, &m);
        EXPECT_EQ(m.m_aRows[0].fSteerChangeUpMod, 0.5f) << unicode;
        EXPECT_EQ(m.m_aRows[0].fSteerChangeDownMod, 1.0f);
        EXPECT_EQ(m.m_aRows[0].iCounterSteerHelpOvr, 2);
        EXPECT_EQ(m.m_aRows[0].iSteerChangeModeOvr, -1);
        EXPECT_EQ(m.m_aRows[1].fSteerChangeUpMod, 1.0f);  // "Hard" is no row
        EXPECT_EQ(m.m_aRows[2].fSteerChangeDownMod, 1.5f);
        EXPECT_EQ(m.m_aRows[2].iSteerChangeModeOvr, 4);
    }
    // A missing or unreadable file changes nothing.
    CQW_SteeringWheelMod m;
    // 7 is neither a default nor in a file, so it would be lost if the reader reset its output
    // before opening the file.
    m.m_aRows[2].fSteerChangeUpMod = 7.0f;
    CVehicle::ReadSteeringWheelModulator("Data\\Cars\\Standard\\Missing.xml", &m);
    EXPECT_EQ(m.m_aRows[2].fSteerChangeUpMod, 7.0f);
    // The text ends with both elements still open, so it is not well-formed XML.
    IOLibTest::g_ramDrive->files.push_back({"Data\\Cars\\Standard\\Broken.xml", "<WheelsModulators><Easy>"});
    XmlScope scope(true);
    CVehicle::ReadSteeringWheelModulator("Data\\Cars\\Standard\\Broken.xml", &m);
    EXPECT_EQ(m.m_aRows[0].fSteerChangeUpMod, 1.0f);
}
