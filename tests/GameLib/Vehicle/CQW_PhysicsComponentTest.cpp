// The physics component: slipstream between cars and its fade, the bounding box and the
// placement, the position update (backfire, first step), friction, the car summary, the
// small services, and "Data\Cars\Globals.dat".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "GameLib/Base/QW_Rand.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "IOLib/CRecordWriter.h"
#include "TonalLib/CQW_Sound3D.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using CarTest::Ground;
using NOX::GVector3;

namespace {

// Base for the car tests here. They write a state straight into the car's members, run one part of
// the physics and read the result back, so a test must set whatever the part under test reads.
class PhysicsComponent : public CarTest::CarFixture {
protected:
    // A car at speed along +z, and its play component.
    CQW_PhysicsComponent& Follower(float speed, const CarPropertyFiles::SCar& records = CarTest::TestCarRecords()) {
        // Each call builds a new car through MakeCar, so a test that needs a second car empties
        // the RAM drive first.
        CQW_PhysicsComponent& car = MakeCar(records);
        car.SetComponents(nullptr, &play, nullptr, nullptr, nullptr);
        // The speed is held twice, as a vector and as a number. Both are set here so that they
        // agree.
        car.m_vVelocity = GVector3(0.0f, 0.0f, speed);
        car.m_oState.fSpeed = speed;
        // 1.0 means full air drag. ComputeSlipstream lowers the factor from there, so a test can
        // read any pull as a value below 1.
        car.m_fDragFactor = 1.0f;
        return car;
    }

    CQW_PlayComponent play;
};

constexpr float kMargin = 1.8f;  // two half-widths of 0.9

}  // namespace

TEST_F(PhysicsComponent, SlipstreamBehindALeader) {
    CQW_PhysicsComponent& car = Follower(30.0f);
    const GVector3 at = car.m_vPosition;
    const GVector3 leaderVel(0.0f, 0.0f, 30.0f);
    // The leader drives 5 m ahead at the same speed and in the same direction. The last argument
    // is the leader's index, which also picks its bit in m_ucSlipstream.
    car.ComputeSlipstream(at + GVector3(0.0f, 0.0f, 5.0f), leaderVel, 30.0f, kMargin, 1);
    const float behind = car.m_fDragFactor;
    EXPECT_GT(behind, 0.0f);
    EXPECT_LT(behind, 1.0f);
    // More leaders only ever lower it.
    float last = behind;
    // The factor is not reset between these twelve calls, so it keeps the strongest pull found so
    // far. The distances jump nearer and farther on purpose: a weaker leader after a stronger one
    // must not raise the factor again.
    for (float z : {8.0f, 3.0f, 20.0f, 60.0f}) {
        for (float x : {0.0f, 1.0f, 2.5f}) {
            car.ComputeSlipstream(at + GVector3(x, 0.0f, z), leaderVel, 30.0f, kMargin, 2);
            EXPECT_LE(car.m_fDragFactor, last) << x << " " << z;
            last = car.m_fDragFactor;
        }
    }
    // 30 m/s is below fMinCunningSpeed (120 km/h): no leader is marked.
    EXPECT_EQ(play.m_ucSlipstream, 0);
}

// Checks who counts as drafting by the leader's offset from the follower, with x to the side and z
// ahead. A negative z means that the follower's nose is in front.
TEST_F(PhysicsComponent, SlipstreamCone) {
    struct Case {
        GVector3 leader;
        bool drafts;
    };
    const Case cases[] = {
        {GVector3(5.0f, 0.0f, 0.0f), false},    // side by side, beyond the cone and the margin
        {GVector3(1.7f, 0.0f, 0.0f), true},     // side by side within the margin
        {GVector3(0.0f, 0.0f, -0.4f), true},    // the follower 0.4 m ahead counts as at 0
        {GVector3(0.0f, 0.0f, -0.6f), false},   // more than 0.5 m ahead
        {GVector3(0.0f, 0.0f, 200.0f), false},  // beyond the reach
    };
    for (const Case& c : cases) {
        // A new car for each case starts again at a factor of 1.0, so a pull from the case before
        // cannot leak into this one.
        CQW_PhysicsComponent& car = Follower(30.0f);
        car.ComputeSlipstream(car.m_vPosition + c.leader, GVector3(0.0f, 0.0f, 30.0f), 30.0f, kMargin, 0);
        EXPECT_EQ(car.m_fDragFactor < 1.0f, c.drafts) << c.leader.x << " " << c.leader.z;
        // Empties the RAM drive so that the next MakeCar starts without the files of this car.
        IOLibTest::g_ramDrive->files.clear();
    }
    // Up to 0.5 m ahead is the same as level with the leader: the strongest pull.
    CQW_PhysicsComponent& car = Follower(30.0f);
    // The leader sits 0.5 m to the side, so the result also depends on the sideways offset and not
    // just on the distance.
    car.ComputeSlipstream(car.m_vPosition + GVector3(0.5f, 0.0f, -0.4f), GVector3(0.0f, 0.0f, 30.0f), 30.0f, kMargin, 0);
    const float ahead = car.m_fDragFactor;
    // Must go back to 1.0 before the second call. The factor only goes down, so the first result
    // would otherwise hide a weaker second one.
    car.m_fDragFactor = 1.0f;
    car.ComputeSlipstream(car.m_vPosition + GVector3(0.5f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 30.0f), 30.0f, kMargin, 0);
    // Exact equality is intended: an offset of -0.4 m is treated as 0, so both calls work with the
    // same distance.
    EXPECT_EQ(ahead, car.m_fDragFactor);
}

TEST_F(PhysicsComponent, FastFollowerMarksItsLeaderEvenWithoutPull) {
    // Beside the leader at the margin's edge: the pull is exactly nothing.
    CQW_PhysicsComponent& car = Follower(40.0f);
    // The sideways offset equals the margin of 1.8 m, the last place that still counts as beside
    // the leader, and there the pull has dropped to zero.
    car.ComputeSlipstream(car.m_vPosition + GVector3(kMargin, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 40.0f), 40.0f, kMargin,
                          3);
    EXPECT_EQ(car.m_fDragFactor, 1.0f);
    // Leader index 3 sets bit 3, the value 8. Marking depends on the follower's speed and place,
    // not on a gain in drag: 40 m/s is 144 km/h, above the 120 km/h limit.
    EXPECT_EQ(play.m_ucSlipstream, 1 << 3);
    // A slower follower in the same place marks nothing.
    play.m_ucSlipstream = 0;
    // 30 m/s is 108 km/h, under the limit. The velocity vector stays at 40 m/s, so this also shows
    // that fSpeed decides the marking.
    car.m_oState.fSpeed = 30.0f;
    car.ComputeSlipstream(car.m_vPosition + GVector3(kMargin, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 40.0f), 40.0f, kMargin,
                          3);
    EXPECT_EQ(play.m_ucSlipstream, 0);
}

TEST_F(PhysicsComponent, NoSlipstreamWhenSwitchedOffOrWithoutDirection) {
    CarPropertyFiles::SCar records = CarTest::TestCarRecords();
    // A reach of zero switches the slipstream off for this car.
    records.vehicle.fMaxSlipstreamDistance = 0.0f;
    CQW_PhysicsComponent& car = Follower(30.0f, records);
    // At every speed, also where the slow reach alone would still pull.
    for (float speed : {14.0f, 15.0f, 30.0f, 60.0f}) {
        // The drag factor is not reset in this loop, so a pull at one speed would also fail the
        // checks at the later speeds.
        car.m_oState.fSpeed = speed;
        car.m_vVelocity = GVector3(0.0f, 0.0f, speed);
        car.ComputeSlipstream(car.m_vPosition + GVector3(0.0f, 0.0f, 3.0f), GVector3(0.0f, 0.0f, speed), speed,
                              kMargin, 0);
        EXPECT_EQ(car.m_fDragFactor, 1.0f) << speed;
    }
    IOLibTest::g_ramDrive->files.clear();

    records = CarTest::TestCarRecords();
    // With no minimum speed, a standing leader is not turned away for being slow, and the missing
    // direction itself is put to the test.
    records.vehicle.fMinSlipStreamSpeed = 0.0f;
    CQW_PhysicsComponent& other = Follower(10.0f, records);
    // A zero leader velocity gives no direction to lay the cone along. Normalising it could give a
    // NaN factor, which the check for exactly 1.0 would catch as well.
    other.ComputeSlipstream(other.m_vPosition + GVector3(0.0f, 0.0f, 3.0f), GVector3::ZERO, 0.0f, kMargin, 0);
    EXPECT_EQ(other.m_fDragFactor, 1.0f);
}

// Once the leader is gone the drag factor climbs back to 1.0 over fSlipstreamGraceTime, or at once
// when the car has no career parameters.
TEST_F(PhysicsComponent, LostSlipstreamFadesOverTheCareerTime) {
    struct Case {
        bool career;
        float graceTime;
    };
    for (const Case& c : {Case{false, 0.0f}, Case{true, 0.5f}}) {
        sQW_RPGGameParameters career;
        // Zeroes all the career values, so that the grace time set next is the only one that is
        // not zero.
        std::memset(&career, 0, sizeof career);
        career.fSlipstreamGraceTime = c.graceTime;
        CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
        if (c.career) car.SetRPGParameters(&career);
        Ground ground;
        // One whole step with the drag factor put in by hand between PreManage and Frame, in place
        // of a ComputeSlipstream call. It returns the factor that is left after the fade has
        // worked on it.
        auto step = [&](float drag) {
            car.PreManage(g_fFrameTime, false);
            car.m_fDragFactor = drag;
            car.Frame(g_fFrameTime, true);
            car.UpdatePosition();
            ground.Contact(car);
            return car.m_fDragFactor;
        };
        // A stronger pull takes effect in the same step. The fade slows just the way back up.
        EXPECT_EQ(step(0.4f), 0.4f);
        float last = 0.4f;
        int steps = 0;
        for (; steps < 200; ++steps) {
            // Passing 1.0 says that there is no leader any more, so a lower result can come only
            // from the fade.
            const float k = step(1.0f);
            EXPECT_GE(k, last);
            last = k;
            // The fade must end at exactly 1.0 and not merely come close, or the loop runs to its
            // limit of 200 steps and the time check below fails.
            if (k == 1.0f) break;
        }
        if (c.career) {
            // steps counts the steps that still ended below 1.0. For 0.5 s at 120 steps a second
            // that is about 60, give or take two.
            EXPECT_NEAR(steps * g_fFrameTime, c.graceTime, 2.0f * g_fFrameTime);
        } else {
            EXPECT_EQ(steps, 0);  // no career parameters: no fade
        }
        // The car goes while the career parameters it was given still exist, since they are local
        // to this round of the loop.
        m_car.reset();
        IOLibTest::g_ramDrive->files.clear();
    }
}

TEST_F(PhysicsComponent, BoundingBox) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());  // centre of mass at (0, 0.5, 0)
    GVector3 min(-1.0f, 0.0f, -2.0f);
    GVector3 max(1.0f, 1.5f, 2.0f);
    // InitBoundingBox changes both arguments in place. It moves them to the centre of mass, so the
    // top becomes 1.5 - 0.5 = 1.0, and it lifts the bottom by 0.15, so 0 - 0.5 becomes -0.35.
    car.InitBoundingBox(min, max);
    EXPECT_EQ(min, GVector3(-1.0f, -0.35f, -2.0f));
    EXPECT_EQ(max, GVector3(1.0f, 1.0f, 2.0f));
    // Half the diagonal of the adjusted box, whose sides are 2, 1.35 and 4: about 2.34.
    EXPECT_FLOAT_EQ(car.GetBSphereRadius(), 0.5f * std::sqrt(4.0f + 1.35f * 1.35f + 16.0f));
    EXPECT_EQ(car.GetFrontDistance(), 2.0f);
    EXPECT_EQ(car.GetRearDistance(), 2.0f);
    EXPECT_EQ(car.GetSideDistance(), 1.0f);
    // Points 0 to 3 are the top corners, 4 to 7 the bottom corners, and 8 to 11 the middles of the
    // bottom edges: rear, front, left, right. Callers index them, so the order matters.
    const GVector3* p = car.GetBBoxPoint();
    EXPECT_EQ(p[0], GVector3(-1.0f, 1.0f, -2.0f));
    EXPECT_EQ(p[3], GVector3(1.0f, 1.0f, 2.0f));
    EXPECT_EQ(p[4], GVector3(-1.0f, -0.35f, -2.0f));
    EXPECT_EQ(p[7], GVector3(1.0f, -0.35f, 2.0f));
    EXPECT_EQ(p[8], GVector3(0.0f, -0.35f, -2.0f));
    EXPECT_EQ(p[9], GVector3(0.0f, -0.35f, 2.0f));
    EXPECT_EQ(p[10], GVector3(-1.0f, -0.35f, 0.0f));
    EXPECT_EQ(p[11], GVector3(1.0f, -0.35f, 0.0f));
    // A corner normal points outwards along the diagonal with equal parts on the three axes, so
    // each part is 1/sqrt(3), about 0.577, with the sign of its corner.
    const float d = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(car.m_avCornerNormal[7].x, d, 1e-6f);
    EXPECT_NEAR(car.m_avCornerNormal[7].y, -d, 1e-6f);
    EXPECT_NEAR(car.m_avCornerNormal[0].z, -d, 1e-6f);
    EXPECT_EQ(car.m_vBoxCentre, GVector3(0.0f, 0.325f, 0.0f));

    // Turned a quarter about y (facing +x): the ground box in x and z.
    car.InitPosition(GVector3(10.0f, 0.0f, 20.0f), GVector3::UNIT_X, GVector3::UNIT_Y, 0.5f);
    // The car was placed at height 0 and lifted by 0.5. The box centre lies 0.325 above the centre
    // of mass, which gives 0.825.
    EXPECT_NEAR(car.GetBBoxCentre().y, 0.825f, 1e-6f);
    // The world corners come first and their projection onto the ground after them.
    car.PrecalculateBBoxPointWorld();
    car.Precalculate2DBBoxWorldYProj();
    const float(*box)[2] = car.Get2DBBoxWorldYProj();
    // Corner 4 (min x, min z) of the car lies at its rear right: world (8, 21).
    EXPECT_NEAR(box[0][0], 8.0f, 1e-5f);
    // Facing +x, the car's own x axis points along world -z. Corner 4 at (-1, -2) therefore lands
    // at x = 10 - 2 = 8 and z = 20 + 1 = 21.
    EXPECT_NEAR(box[0][1], 21.0f, 1e-5f);
    EXPECT_NEAR(car.Get2DBBoxWorldYCenter()[0], 10.0f, 1e-5f);
    EXPECT_NEAR(car.Get2DBBoxWorldYCenter()[1], 20.0f, 1e-5f);
    float perimeter = 0.0f;
    // Adding up the edge lengths checks them whatever their order or direction: 2 + 4 + 2 + 4 =
    // 12.
    for (int i = 0; i < 4; ++i) perimeter += std::hypot(car.Get2DBBoxWorldYEdge()[i][0], car.Get2DBBoxWorldYEdge()[i][1]);
    EXPECT_NEAR(perimeter, 12.0f, 1e-4f);
}

TEST_F(PhysicsComponent, InitPositionPutsTheCarAtRest) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    // Fills the car with leftovers of a drive (momentum, spin, pedal, steering, reduced grip), so
    // that the checks below show InitPosition clearing them.
    car.m_vMomentum = GVector3(100.0f, 0.0f, 0.0f);
    car.m_vAngularMomentum = GVector3(1.0f, 2.0f, 3.0f);
    car.SetPedal(CVehicle::eControl_Accelerator, 100);
    car.SetSteering(-50);
    car.m_oState.fGripFactor = 0.5f;
    const GVector3 forward(0.6f, 0.0f, 0.8f);
    car.InitPosition(GVector3(1.0f, 2.0f, 3.0f), forward, GVector3::UNIT_Y, 1.0f);
    // The last argument lifts the car along its up vector, so y goes from 2 to 3.
    EXPECT_EQ(car.m_vPosition, GVector3(1.0f, 3.0f, 3.0f));
    EXPECT_EQ(car.m_vVelocity, GVector3::ZERO);
    EXPECT_EQ(car.m_vAngularVelocity, GVector3::ZERO);
    EXPECT_NEAR(car.m_aAxis[2].x, 0.6f, 1e-6f);
    EXPECT_NEAR(car.m_aAxis[2].z, 0.8f, 1e-6f);
    // The side axis is up cross forward: (0, 1, 0) x (0.6, 0, 0.8) = (0.8, 0, -0.6).
    EXPECT_NEAR(car.m_aAxis[0].x, 0.8f, 1e-6f);
    EXPECT_NEAR(car.m_aAxis[0].z, -0.6f, 1e-6f);
    EXPECT_NEAR(car.m_aAxis[1].y, 1.0f, 1e-6f);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Accelerator), 0);
    EXPECT_EQ(car.GetSteering(), 0);
    EXPECT_EQ(car.m_oState.fGripFactor, 1.0f);

    NOX::GMatrix heading;
    // The matrix holds the heading alone: row 2 is the forward direction on the ground, row 0 the
    // side, and row 1 stays plain up.
    car.GetMatrixYProjection(heading);
    EXPECT_NEAR(heading(2, 0), 0.6f, 1e-6f);
    EXPECT_NEAR(heading(2, 2), 0.8f, 1e-6f);
    EXPECT_NEAR(heading(0, 0), 0.8f, 1e-6f);
    EXPECT_NEAR(heading(0, 2), -0.6f, 1e-6f);
    EXPECT_EQ(heading(1, 1), 1.0f);
    // Nose up: the heading comes from the side axis.
    car.InitPosition(GVector3::ZERO, GVector3::UNIT_Y, GVector3(0.0f, 0.0f, -1.0f), 0.0f);
    // Forward is now (0, 1, 0) and leaves nothing on the ground to take a heading from. The side
    // axis is still (1, 0, 0), and crossing it with up gives the heading (0, 0, 1).
    car.GetMatrixYProjection(heading);
    EXPECT_NEAR(heading(2, 2), 1.0f, 1e-6f);
}

TEST_F(PhysicsComponent, FirstUpdateStartsTheDistanceAtZero) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords(), 0, 0.0f);
    // With a mass of 2000 this momentum is 10 m/s along +z. UpdateAuxVars must follow so that the
    // velocity matches it.
    car.m_vMomentum = GVector3(0.0f, 0.0f, 20000.0f);
    car.UpdateAuxVars();
    car.Frame(g_fFrameTime, true);
    car.UpdatePosition();
    // The first update has no earlier position to measure from, so it takes the present one as the
    // previous one. Otherwise the distance would start with a jump.
    EXPECT_EQ(car.GetDistance(), 0.0f);
    EXPECT_EQ(car.m_vPrevPosition, car.m_vPosition);
    Ground ground;
    CarTest::Step(car, ground);
    // The second step is the first to count: 10 m/s over one frame.
    EXPECT_NEAR(car.GetDistance(), 10.0f * g_fFrameTime, 1e-3f);
    // A car that is not simulated does not move.
    car.SetCarActive(false);
    const GVector3 at = car.m_vPosition;
    CarTest::Step(car, ground);
    // The car still has its 10 m/s here, so the position stays put because the car is inactive and
    // not because it is at rest.
    EXPECT_EQ(car.m_vPosition, at);
}

TEST_F(PhysicsComponent, Backfire) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    CQW_SoundComponent sound;
    CQW_GraphicsComponent graphics;
    car.SetComponents(&graphics, nullptr, nullptr, &sound, nullptr);
    CQW_Sound3D sounds[3];
    CQW_BackfireSoundSet& set = *sound.GetBackfireSet(1);
    set.m_bEnabled = true;
    set.m_iPlayMode = CQW_BackfireSoundSet::kModeAlways;
    set.m_iSeed = 12345;
    set.m_iNbEntries = 3;
    set.m_fGain = 0.7f;
    for (int i = 0; i < 3; ++i) set.m_apSounds[i] = &sounds[i];
    // A copy of the set's seed goes through the same generator to predict which sound is picked.
    // The random number r lies in 0 to 1 and round(2r) gives 0, 1 or 2, so the middle sound has
    // twice the chance of the outer ones.
    int32_t seed = 12345;
    const int pick = static_cast<int>(std::lround(2.0f * QW_Rand(seed)));

    // Sets up all that a backfire needs (timer, falling torque, closed throttle) before each shot,
    // because a shot uses up the timer.
    auto fire = [&] {
        car.m_oEngine.m_fBackfireTimer = 3.0f;  // beyond fBackfireTimeThreshold 2.5
        car.m_oEngine.m_fPrevTorque = 150.0f;
        car.m_oEngine.m_fTorque = 50.0f;  // fell by 100, more than fBackfireTorqueDeltaDown 70
        car.m_oState.fThrottle = 0.0f;
        car.UpdatePosition();
    };
    fire();
    // Firing sets the timer back to zero, so the next update does not fire again straight away.
    EXPECT_EQ(car.m_oEngine.m_fBackfireTimer, 0.0f);
    // Equal seeds mean that exactly one random number was drawn for the shot.
    EXPECT_EQ(set.m_iSeed, seed);
    // The picked sound was given the set's gain and distances (these instances have no
    // wave, so they end as soon as they are updated).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds[i].GetGain(), i == pick ? 0.7f : 1.0f) << i;
    EXPECT_EQ(sounds[pick].GetMaxDist(), 50.0f);
    EXPECT_EQ(sounds[pick].GetMinDist(), 5.0f);
    EXPECT_EQ(sounds[pick].GetGain(), 0.7f);
    EXPECT_FALSE(sounds[pick].IsLooping());
    EXPECT_TRUE(graphics.IsBackFiring());
    EXPECT_EQ(graphics.GetBackFireFrames(), CQW_GraphicsComponent::kBackFireFrames);

    // A hidden opponent makes its sound but shows no flame.
    CQW_GraphicsComponent hidden;
    // A new graphics component has no flame yet, so a flame left from the first shot cannot be
    // mistaken for one here.
    car.SetComponents(&hidden, nullptr, nullptr, &sound, nullptr);
    car.SetFlags(CVehicle::eFlag_Hidden);
    fire();
    EXPECT_FALSE(hidden.IsBackFiring());

    // The torque has to fall: no backfire at a steady torque.
    car.ClearFlags(CVehicle::eFlag_Hidden);
    car.m_oEngine.m_fBackfireTimer = 3.0f;
    car.m_oEngine.m_fPrevTorque = 50.0f;
    car.m_oEngine.m_fTorque = 50.0f;
    car.UpdatePosition();
    // The timer is past its threshold, but the torque drop is 0. An untouched timer shows that
    // nothing was fired.
    EXPECT_EQ(car.m_oEngine.m_fBackfireTimer, 3.0f);
}

TEST_F(PhysicsComponent, FrictionIsCappedByTheWeight) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    // AddFriction adds to the force and torque already there, so both start from zero.
    car.m_vForce = GVector3::ZERO;
    car.m_vTorque = GVector3::ZERO;
    car.AddFriction(GVector3(3.0f, 0.0f, 4.0f), GVector3::UNIT_Y, -2.0f, 0.5f);
    // The force is speed x speed^-0.75 x factor x mass. With a speed of 5 that is 1.495 x 2 x
    // 2000, about 5981 N, well below the weight of 19620 N, so the cap is not reached.
    const float size = 5.0f * std::pow(5.0f, -0.75f) * 2.0f * 2000.0f;
    EXPECT_NEAR(car.m_vForce.Length(), size, 0.05f);
    // Friction points against the motion: the x part of the direction is 3/5, hence -0.6.
    EXPECT_NEAR(car.m_vForce.x, -0.6f * size, 0.05f);
    // Applied half a metre above the centre of mass.
    const GVector3 torque = GVector3(0.0f, 0.5f, 0.0f).Cross(car.m_vForce);
    EXPECT_NEAR(car.m_vTorque.x, torque.x, 0.01f);
    EXPECT_NEAR(car.m_vTorque.z, torque.z, 0.01f);

    car.m_vForce = GVector3::ZERO;
    // A factor of 100 would give about 299000 N. The result is held at the weight, 9.81 x 2000 =
    // 19620 N.
    car.AddFriction(GVector3(3.0f, 0.0f, 4.0f), GVector3::UNIT_Y, -100.0f, 0.5f);
    EXPECT_NEAR(car.m_vForce.Length(), 9.81f * 2000.0f, 0.5f);
    car.m_vForce = GVector3::ZERO;
    // The formula would still give 0.1 x 2 x 2000 = 400 N at this tiny speed. Below a small limit
    // no force is added at all, which also keeps a zero speed away from the negative power.
    car.AddFriction(GVector3(0.0001f, 0.0f, 0.0f), GVector3::UNIT_Y, -2.0f, 0.5f);
    EXPECT_EQ(car.m_vForce, GVector3::ZERO);
}

TEST_F(PhysicsComponent, CarSummary) {
    CarPropertyFiles::SCar records = CarTest::TestCarRecords();
    // Without traction at the front just the rear wheels are driven, so the summary takes its grip
    // of 2.0 and its radius of 0.35 from them.
    records.front.fTraction = 0.0f;
    records.front.fGrip = 1.0f;
    records.rear.fGrip = 2.0f;
    records.front.fRadius = 0.25f;
    CQW_PhysicsComponent& car = MakeCar(records);
    CQW_CarInfo info;
    car.GetCarInfo(&info);
    EXPECT_EQ(info.fMass, 2000.0f);
    EXPECT_EQ(info.fGrip, 2.0f);
    // The best acceleration is gravity times the grip of the driven wheels, here 19.62.
    EXPECT_FLOAT_EQ(info.fMaxAcceleration, 9.81f * 2.0f);
    EXPECT_FLOAT_EQ(info.fDownForce, 2.0f * (records.vehicle.fFrontLift + records.vehicle.fRearLift));
    EXPECT_EQ(info.iNumGears, records.engine.iNumGears);
    const SEngineProperties& e = car.m_oEngine.m_oProperties;
    // Entry 0 of the summary comes from entry 2 of the engine's table: gear ratio x final ratio /
    // radius of the driven wheels.
    EXPECT_FLOAT_EQ(info.afRatios[0], e.afGearRatios[2] * e.fFinalRatio / 0.35f);
    // This compares pointers: the summary refers to the engine's own samples and is good only as
    // long as that car lives.
    EXPECT_EQ(info.pfTorqueSamples, e.afTorqueSamples);
    m_car.reset();
    IOLibTest::g_ramDrive->files.clear();

    // Without a driven wheel all four stand for the means.
    records.rear.fTraction = 0.0f;
    CQW_PhysicsComponent& undriven = MakeCar(records);
    undriven.GetCarInfo(&info);
    // The mean grip of all four wheels is (1 + 2) / 2 = 1.5, and the mean radius below is (0.25 +
    // 0.35) / 2 = 0.3.
    EXPECT_FLOAT_EQ(info.fGrip, 1.5f);
    const SEngineProperties& u = undriven.m_oEngine.m_oProperties;
    EXPECT_FLOAT_EQ(info.afRatios[0], u.afGearRatios[2] * u.fFinalRatio / 0.3f);
    // A mean over zero driven wheels would divide by zero. A finite last ratio shows that this
    // does not happen.
    EXPECT_TRUE(std::isfinite(info.afRatios[6]));
}

TEST_F(PhysicsComponent, SmallServices) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    // The steer angle is cut off at 1.5. It goes to the front wheels 0 and 1, while rear wheel 2
    // stays straight.
    car.SetSteer(2.0f);
    EXPECT_EQ(car.m_oState.fSteer, 1.5f);
    EXPECT_EQ(car.GetWheel(1).m_fSteerAngle, 1.5f);
    EXPECT_EQ(car.GetWheel(2).m_fSteerAngle, 0.0f);
    car.SetSteer(-0.25f);
    EXPECT_EQ(car.GetWheel(0).m_fSteerAngle, -0.25f);

    EXPECT_EQ(car.IsOnGround(0.05f), 4);
    // A wheel counts as on the ground while its target compression is above minus the tolerance.
    // -0.2 fails for 0.05 and passes for 0.5.
    car.GetWheel(1).m_oStatus.fTargetCompression = -0.2f;
    EXPECT_EQ(car.IsOnGround(0.05f), 3);
    EXPECT_EQ(car.IsOnGround(0.5f), 4);

    EXPECT_EQ(car.GetInputSize(), 4);
    // The input is four raw bytes with the steering in the last one, read as signed: 0x80 is -128.
    car.GetInput()[3] = 0x80;
    EXPECT_EQ(car.GetSteering(), -128);
    GVector3 position;
    GVector3 direction;
    // GetStart returns true as long as no start has been set, with +x as the direction. After
    // SetStart it returns false and hands out the stored values.
    EXPECT_TRUE(car.GetStart(position, direction));
    EXPECT_EQ(direction, GVector3::UNIT_X);
    car.SetStart(GVector3(1.0f, 2.0f, 3.0f), GVector3::UNIT_Z);
    EXPECT_FALSE(car.GetStart(position, direction));
    EXPECT_EQ(position, GVector3(1.0f, 2.0f, 3.0f));

    CQW_AdjColliInfo info;
    info.m_iTriangle = 17;
    // Hands one track triangle and one start point to the box and to the wheels, so that their
    // next collision search starts from there.
    car.ResetCarTrackAdjColliInfo(&info, GVector3(4.0f, 5.0f, 6.0f));
    for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) EXPECT_EQ(car.GetBBoxAdjColliInfo()[k].m_iTriangle, 17);
    for (int k = 0; k < CQW_PhysicsComponent::kNumBBoxPoints; ++k) {
        EXPECT_EQ(car.GetBBoxStart()[k], GVector3(4.0f, 5.0f, 6.0f));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.GetWheel(i).GetAdjColliInfo().m_iTriangle, 17);
        EXPECT_EQ(car.GetWheel(i).GetCollisionStart(), GVector3(4.0f, 5.0f, 6.0f));
    }
}

TEST_F(PhysicsComponent, WheelsTerrainByPriority) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    STerrain terrains[17];
    for (int i = 0; i < 17; ++i) terrains[i].SetDefaults(i);
    // The four types follow the wheel order: two front wheels, then two rear wheels.
    struct Case {
        int types[4];
        int expected;
    };
    // Ranks: kind 0 -> 3, 3 -> 15, 4 -> 16, 13 -> 0, 1 -> 6, 10 -> 4.
    const Case cases[] = {
        {{0, 3, 13, 4}, 4},  // the rear's 4 beats the front's 3
        {{4, 0, 13, 3}, 4},  // the front's 4 beats the rear's 3
        {{1, 1, 10, 1}, 1},  // equal ranks: the rear wins
        {{13, 13, 13, 13}, 13},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) car.GetWheel(i).SetTerrain(&terrains[c.types[i]]);
        // Each axle offers its higher ranked kind and the two are then compared. In the first case
        // the front offers 3 (rank 15) and the rear 4 (rank 16), so 4 wins.
        EXPECT_EQ(car.GetWheelsTerrain(), c.expected) << c.types[0] << c.types[1] << c.types[2] << c.types[3];
    }
}

TEST_F(PhysicsComponent, SurfaceCountFromTheRoadTerrains) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    STerrain road;
    road.SetDefaults(0);
    STerrain grass;
    grass.SetDefaults(5);
    // Kind 0 is in this list and kind 5 is not, so wheels 1 and 3 stand on road and wheels 0 and 2
    // do not.
    const int32_t roads[] = {0, 2};
    car.SetRoadTerrains(2, roads);
    car.GetWheel(0).SetTerrain(&grass);
    car.GetWheel(1).SetTerrain(&road);
    car.GetWheel(2).SetTerrain(&grass);
    car.GetWheel(3).SetTerrain(&road);
    // The count is worked out in UpdatePosition from the terrain under the wheels, so the wheels
    // must have theirs before this call.
    car.UpdatePosition();
    EXPECT_EQ(car.m_ucSurfaceCount, 2);
}

// ---- "Data\Cars\Globals.dat" --------------------------------------------------------

TEST_F(PhysicsComponent, GlobalsFileIsReadOnce) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
    writer.WriteTag();
    // The record is laid out by hand: the field table below gives the offsets 0 and 4 of these two
    // floats, so the two must change together.
    struct SPair {
        float fBrakeForceFactor;
        float fBrakeReleaseTime;
    } values = {0.75f, 0.5f};
    const CRWStruct::SField fields[] = {
        {"g_fBrakeForceFactor", CRWStruct::eKind_Float, 0, nullptr, 1},
        {"g_fBrakeReleaseTime", CRWStruct::eKind_Float, 4, nullptr, 1},
    };
    const CRWStruct::SStruct descriptor = {sizeof values, 2, fields};
    writer.Write(&values, &descriptor);
    IOLibTest::g_ramDrive->files.push_back(
        {CQW_PhysicsComponent::kGlobalsFile,
         std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()))});

    // The flag is shared by all cars. Clearing it makes the next constructor read the file again,
    // whatever ran before.
    CQW_PhysicsComponent::m_bInitialized = false;
    {
        CQW_PhysicsComponent first;
    }
    EXPECT_TRUE(CQW_PhysicsComponent::m_bInitialized);
    EXPECT_EQ(g_fBrakeForceFactor, 0.75f);
    EXPECT_EQ(g_fBrakeReleaseTime, 0.5f);
    EXPECT_EQ(g_fHandBrakeForceFactor, 0.3f);  // not in the file
    EXPECT_EQ(g_fEngineChangeUpFactor, 0.994f);
    // A value that differs from the file's 0.75 shows whether the second constructor reads the
    // file again.
    g_fBrakeForceFactor = 0.5f;
    {
        CQW_PhysicsComponent second;
    }
    EXPECT_EQ(g_fBrakeForceFactor, 0.5f);
    // Without the file the values stay.
    EXPECT_FALSE(CQW_PhysicsComponent::ReadGlobals("Data\\Cars\\Missing.dat"));
    EXPECT_EQ(g_fBrakeReleaseTime, 0.5f);
}

TEST(QW_Rand, ParkMillerWithTheRan0Mask) {
    int32_t seed = 0;
    // states holds the generator's state after each step, and seeds the value stored back in the
    // seed, which is the state XORed with the mask. Thanks to the mask a seed of 0 works; without
    // it the product would stay 0 for good.
    const int32_t states[3] = {520932930, 28925691, 822784415};
    const int32_t seeds[3] = {408360806, 115509215, 911304891};
    for (int i = 0; i < 3; ++i) {
        const float r = QW_Rand(seed);
        EXPECT_EQ(seed, seeds[i]);
        EXPECT_FLOAT_EQ(r, static_cast<float>(states[i]) / 2147483648.0f);
        EXPECT_GE(r, 0.0f);
        // 1.0 itself is possible: a state close to 2^31 rounds up to 2^31 as a float. Code that
        // turns the result into an index must allow for that.
        EXPECT_LE(r, 1.0f);
    }
}
