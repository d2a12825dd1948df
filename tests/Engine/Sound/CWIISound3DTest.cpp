// Positional sounds: where they are heard from the listener, how distance lowers them,
// and the Doppler value taken from the change of distance.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GMatrix.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "tests/Engine/Sound/SoundTestSupport.h"

using namespace NOX;
using SoundTest::Rig;

namespace {

constexpr float kHalfPi = 1.5707963f;

// The listener at the origin facing +z with +y up; the looped tone of the test bank.
class Positional : public SoundTest::WithTestBank {
protected:
    void SetUp() override {
        WithTestBank::SetUp();
        CWIISoundListener* l = rig.Device()->GetWIIListener();
        l->SetPosition(GVector3(0.0f, 0.0f, 0.0f));
        l->SetAt(GVector3(0.0f, 0.0f, 1.0f));
        l->SetUp(GVector3(0.0f, 1.0f, 0.0f));
    }
    CWIISound3D* Make(const GVector3& at) {
        CWIISound3D* s = WithTestBank::Make<CWIISound3D>(1);
        s->SetLoop(true);
        s->SetPosition(at);
        return s;
    }
    // The output of a sound at a place, from its second game frame (its gains settled)
    // for 20 frames.
    SoundTest::Heard HeardAt(const GVector3& at) {
        CWIISound3D* s = Make(at);
        EXPECT_EQ(s->Play(), 1);
        rig.Frames(1);
        const size_t from = rig.Played();
        rig.Frames(20);
        s->Stop();
        return rig.OutputSince(from);
    }
};

}  // namespace

// Facing +z with +y up, the engine's camera shows -x at the right of the picture (its own
// -X axis): a sound at -x is heard on the right.
TEST_F(Positional, AheadIsCentredAndTheRightIsHeardOnTheRight) {
    CWIISound3D* ahead = Make(GVector3(0.0f, 0.0f, 5.0f));
    ASSERT_EQ(ahead->Play(), 1);
    EXPECT_EQ(ahead->Get3DArticulator().hAngle, 0.0f);
    EXPECT_EQ(ahead->Get3DArticulator().vAngle, 0.0f);
    EXPECT_FLOAT_EQ(ahead->Get3DArticulator().dist, 5.0f);
    ahead->Stop();

    SoundTest::Heard centre = HeardAt(GVector3(0.0f, 0.0f, 5.0f));
    EXPECT_GT(SoundTest::RmsDb(centre.left, 0, centre.Size()), -20.0);
    EXPECT_NEAR(SoundTest::RmsDb(centre.left, 0, centre.Size()), SoundTest::RmsDb(centre.right, 0, centre.Size()),
                0.01);
    SoundTest::Heard right = HeardAt(GVector3(-5.0f, 0.0f, 0.0f));
    EXPECT_GT(SoundTest::RmsDb(right.right, 0, right.Size()), SoundTest::RmsDb(right.left, 0, right.Size()) + 20.0);
    // Above and in front: a vertical angle, no horizontal one.
    CWIISound3D* above = Make(GVector3(0.0f, 3.0f, 3.0f));
    ASSERT_EQ(above->Play(), 1);
    EXPECT_EQ(above->Get3DArticulator().hAngle, 0.0f);
    EXPECT_NEAR(above->Get3DArticulator().vAngle, kHalfPi / 2, 1e-6f);
}

TEST_F(Positional, FourTimesTheDistanceIsTwelveDecibelsQuieter) {
    SoundTest::Heard near = HeardAt(GVector3(0.0f, 0.0f, 10.0f));
    SoundTest::Heard far = HeardAt(GVector3(0.0f, 0.0f, 40.0f));
    const double drop = SoundTest::RmsDb(near.left, 0, near.Size()) - SoundTest::RmsDb(far.left, 0, far.Size());
    EXPECT_NEAR(drop, 12.0, 0.1);
}

TEST_F(Positional, TheListenerPlacesTheSoundAndOnlyTheEnginesOwnSpaceIsMirrored) {
    // Listener turned to face +x: a sound at +x is ahead, one at the origin's -z... left.
    CWIISoundListener* l = rig.Device()->GetWIIListener();
    l->SetPosition(GVector3(1.0f, 0.0f, 0.0f));
    l->SetAt(GVector3(1.0f, 0.0f, 0.0f));
    CWIISound3D* ahead = Make(GVector3(6.0f, 0.0f, 0.0f));
    ASSERT_EQ(ahead->Play(), 1);
    EXPECT_NEAR(ahead->Get3DArticulator().hAngle, 0.0f, 1e-6f);
    EXPECT_NEAR(ahead->Get3DArticulator().dist, 5.0f, 1e-5f);
    // Facing +x with +y up, the picture shows +z on the right: mirrored, it is at a
    // positive angle, which the articulation pans right.
    CWIISound3D* side = Make(GVector3(1.0f, 0.0f, 4.0f));
    ASSERT_EQ(side->Play(), 1);
    EXPECT_NEAR(side->Get3DArticulator().hAngle, kHalfPi, 1e-6f);

    // Type 1 mirrors nothing: the horizontal angle of a sound to one side changes sign.
    l->SetPosition(GVector3(0.0f, 0.0f, 0.0f));
    l->SetAt(GVector3(0.0f, 0.0f, 1.0f));
    CWIISound3D* engineSpace = Make(GVector3(5.0f, 0.0f, 0.0f));
    ASSERT_EQ(engineSpace->Play(), 1);
    EXPECT_NEAR(engineSpace->Get3DArticulator().hAngle, -kHalfPi, 1e-6f);
    rig.Device()->SetCoordSystemType(eCoordSystemRH);
    CWIISound3D* other = Make(GVector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(other->GetHandedness(), 1.0f);
    ASSERT_EQ(other->Play(), 1);
    EXPECT_NEAR(other->Get3DArticulator().hAngle, kHalfPi, 1e-6f);
}

TEST_F(Positional, TheDopplerValueFollowsTheChangeOfDistance) {
    CWIISound3D* s = Make(GVector3(0.0f, 0.0f, 6.0f));
    ASSERT_EQ(s->Play(), 1);
    // The first update of a play has no shift, however far the sound starts.
    EXPECT_FLOAT_EQ(s->Get3DArticulator().closingSpeed, 1.0f);
    EXPECT_FLOAT_EQ(s->GetLastDistance(), 6.0f);
    s->SetPosition(GVector3(0.0f, 0.0f, 5.0f));
    s->Update();
    const float closing = 0.4f * (8.0f / 7.0f) + 0.6f * 1.0f;
    EXPECT_FLOAT_EQ(s->Get3DArticulator().closingSpeed, closing);
    EXPECT_EQ(s->Get3DArticulator().update, 1u);
    // Moving away lowers it, within its limit.
    s->SetPosition(GVector3(0.0f, 0.0f, 9.0f));
    s->Update();
    const float away = 0.4f * 0.6f + 0.6f * closing;
    EXPECT_FLOAT_EQ(s->Get3DArticulator().closingSpeed, away);
    // A jump of 10 m or more is a teleport: ratio 1.
    s->SetPosition(GVector3(0.0f, 0.0f, 19.0f));
    s->Update();
    EXPECT_FLOAT_EQ(s->Get3DArticulator().closingSpeed, 0.4f + 0.6f * away);
    // Nothing moved: nothing computed.
    rig.Device()->Render(nullptr);
    const float kept = s->Get3DArticulator().closingSpeed;
    s->Update();
    EXPECT_EQ(s->Get3DArticulator().closingSpeed, kept);
    // The listener moving counts as a change.
    rig.Device()->GetListener()->SetPosition(GVector3(0.0f, 0.0f, 1.0f));
    s->Update();
    EXPECT_FLOAT_EQ(s->GetLastDistance(), 18.0f);

    // Played again from 5 m after stopping at 18 m: no leap in pitch either.
    s->Stop();
    s->SetPosition(GVector3(0.0f, 0.0f, 6.0f));
    ASSERT_EQ(s->Play(), 1);
    EXPECT_FLOAT_EQ(s->Get3DArticulator().closingSpeed, 1.0f);
}

TEST_F(Positional, AnUnchangingPlaceLeavesTheAnglesAsTheyWere) {
    CWIISound3D* s = Make(GVector3(-3.0f, 0.0f, 3.0f));
    ASSERT_EQ(s->Play(), 1);
    rig.Frames(3);
    const AXART_3D& art = s->Get3DArticulator();
    EXPECT_EQ(art.update, 0u);  // the articulation computed it
    EXPECT_EQ(art.pan, AXARTPan(art.hAngle, art.vAngle));
    EXPECT_GT(art.pan, 64);  // on the right
}

// What the picture shows on the right is heard on the right, for either coordinate system
// type and any way the listener faces: a camera placed as the listener (the launcher keeps
// the listener on its camera) tells the side of the picture from its view space (x to the
// right of the screen), and the sound must be panned and heard on that side.
TEST_F(Positional, ASoundOnThePicturesRightIsHeardOnTheRight) {
    const struct {
        const char* what;
        eCoordSystemType type;
        GVector3 eye, at, sound;
        bool right;  // the side the picture shows it on, as worked out by hand
    } rows[] = {
        {"type 0 facing +z, sound at -x", eCoordSystemLH, {0, 0, 0}, {0, 0, 1}, {-5, 0, 5}, true},
        {"type 0 facing +z, sound at +x", eCoordSystemLH, {0, 0, 0}, {0, 0, 1}, {5, 0, 5}, false},
        {"type 0 facing -z, sound at +x", eCoordSystemLH, {0, 0, 0}, {0, 0, -1}, {5, 0, -5}, true},
        {"type 0 facing +x from (2, 0, -1), sound at +z", eCoordSystemLH, {2, 0, -1}, {1, 0, 0}, {6, 1, 3}, true},
        {"type 1 facing +z, sound at +x", eCoordSystemRH, {0, 0, 0}, {0, 0, 1}, {5, 0, 5}, true},
        {"type 1 facing +z, sound at -x", eCoordSystemRH, {0, 0, 0}, {0, 0, 1}, {-5, 0, 5}, false},
    };
    const GVector3 up(0.0f, 1.0f, 0.0f);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CCamera camera;
        camera.SetCoordSystemType(r.type);
        GMatrix place;
        place.LookAt(r.eye, r.eye + r.at, up);
        camera.SetLocalMatrix(place);
        GVector3 seen = r.sound;
        seen.TransformPointAff(camera.GetViewMatrix());
        EXPECT_EQ(seen.x > 0.0f, r.right) << "the picture shows it at view x " << seen.x;

        rig.Device()->SetCoordSystemType(r.type);
        CWIISoundListener* l = rig.Device()->GetWIIListener();
        l->SetPosition(r.eye);
        l->SetAt(r.at);
        l->SetUp(up);
        CWIISound3D* s = Make(r.sound);
        ASSERT_EQ(s->Play(), 1);
        rig.Frames(1);
        const size_t from = rig.Played();
        rig.Frames(8);
        const u8 pan = s->Get3DArticulator().pan;
        s->Stop();
        const SoundTest::Heard heard = rig.OutputSince(from);
        const double left = SoundTest::RmsDb(heard.left, 0, heard.Size());
        const double right = SoundTest::RmsDb(heard.right, 0, heard.Size());
        EXPECT_EQ(pan > 64, seen.x > 0.0f) << "pan " << int(pan);
        EXPECT_GT(seen.x > 0.0f ? right - left : left - right, 10.0) << "left " << left << " dB, right " << right;
    }
}
