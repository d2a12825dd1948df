// The TV cameras: focal keys along a camera's stretch, the stretch of guidance samples
// that carry a camera's id (on a closed loop of one id too), fixed and sliding cameras,
// and a car driving round a generated oval from one TV camera to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavModeTV.h"
#include "CameraLib/CQW_CamBehavVibration.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "tests/CameraLib/CameraTestSupport.h"
#include "tests/CameraLib/EffectTarget.h"
#include "tests/CurveLib/OvalTrack.h"
#include "tests/CurveLib/SampleNet.h"

using namespace CameraTest;

namespace {

constexpr float kSixtyDegrees = 1.0471976f;

std::vector<float> Params(const CQW_CamBehavModeTV& tv) {
    std::vector<float> out;
    for (const CQW_KfFovNode* k = tv.m_poKeys; k; k = k->poNext) out.push_back(k->fParam);
    return out;
}

TEST(ModeTVKeys, KeysStaySortedAndAnEqualParameterGoesAfter) {
    CQW_CamBehavModeTV tv;
    ASSERT_TRUE(tv.AllocateFovKf(0.5f, 0.6f));
    ASSERT_TRUE(tv.AllocateFovKf(0.9f, 0.1f));
    ASSERT_TRUE(tv.AllocateFovKf(0.7f, 0.6f));  // after the key of the same parameter
    ASSERT_TRUE(tv.AllocateFovKf(0.3f, 1.0f));
    EXPECT_EQ(Params(tv), (std::vector<float>{0.1f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(tv.m_poKeys->poNext->fFocal, 0.5f);
    EXPECT_EQ(tv.m_poKeys->poNext->poNext->fFocal, 0.7f);
    // Flat before the first key and after the last; between two keys of one parameter
    // the earlier one holds.
    const CQW_KfFovNode& head = *tv.m_poKeys;
    EXPECT_FLOAT_EQ(head.CalcFovByDist(0.0f), 0.9f);
    EXPECT_FLOAT_EQ(head.CalcFovByDist(0.35f), 0.7f);
    EXPECT_FLOAT_EQ(head.CalcFovByDist(0.6f), 0.5f);
    EXPECT_FLOAT_EQ(head.CalcFovByDist(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(head.CalcFovByDist(2.0f), 0.3f);
    // Initialize empties the list.
    const CQW_CamBehavModeTV::SParams p = {GVector3(1.0f, 2.0f, 3.0f)};
    tv.Initialize(&p);
    EXPECT_EQ(tv.m_poKeys, nullptr);
}

// Ten samples 10 apart along +z: 0 to 2 carry camera 1, 3 to 6 camera 2, 7 to 9 camera 3.
struct StretchFixture : ::testing::Test {
    CameraStateScope state;
    CurveTest::SampleNet net{10};
    EffectTarget target;
    CCameraItem item;
    CQW_CamBehavData* d = item.GetCamBehavData();
    CQW_CamBehavModeTV tv;

    StretchFixture() {
        net.Line(0, 9, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 10.0f));
        net.Apply();
        for (int i = 0; i < 10; ++i) net.samples[i].m_ucFileByte = i < 3 ? 1 : i < 7 ? 2 : 3;
        item.m_eMode = CCameraItem::MODE_TV;
        item.m_vPosition = GVector3(20.0f, 5.0f, 40.0f);
        item.m_bReset = false;
        d->m_poItem = &item;
        d->m_poTarget = &target;
        d->m_fFrameTime = 1.0f / 60.0f;
    }
    // The car at z on the line, its previous sample the one at or before it.
    void CarAt(float z) {
        target.position = GVector3(1.0f, 0.5f, z);
        target.camAI.poPrevSpline = &net.samples[static_cast<int>(z / 10.0f)];
        d->SetCameraPosition(item.m_vPosition);
        d->SetCameraInterest(target.GetCameraTarget());
        tv.Update(d);
    }
};

TEST_F(StretchFixture, TheStretchIsTheRunOfSamplesWithTheCamerasId) {
    CQW_CamAI ai;
    ai.poPrevSpline = &net.samples[4];
    EXPECT_TRUE(tv.ComputeCameraInterval(&ai));
    EXPECT_EQ(tv.m_iCameraId, 2);
    EXPECT_EQ(net.IndexOf(tv.m_poFirst), 3);
    EXPECT_EQ(net.IndexOf(tv.m_poLast), 6);
    // The line's ends have no further link.
    ai.poPrevSpline = &net.samples[8];
    tv.ComputeCameraInterval(&ai);
    EXPECT_EQ(net.IndexOf(tv.m_poFirst), 7);
    EXPECT_EQ(net.IndexOf(tv.m_poLast), 9);
    // The same id again keeps the stretch it has.
    ai.poPrevSpline = &net.samples[9];
    tv.m_poFirst = nullptr;
    tv.ComputeCameraInterval(&ai);
    EXPECT_EQ(tv.m_poFirst, nullptr);
}

TEST(ModeTVStretch, AClosedLoopOfOneCameraEnds) {
    // Every sample of a loop carries the one camera: the walks stop where they would come
    // back to the car's sample (they went round for ever).
    CurveTest::SampleNet net(12);
    net.Line(0, 11, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 2.0f));
    net.Link(11, 0);
    net.Apply();
    for (int i = 0; i < 12; ++i) net.samples[i].m_ucFileByte = 0;
    CQW_CamBehavModeTV tv;
    CQW_CamAI ai;
    ai.poPrevSpline = &net.samples[5];
    EXPECT_TRUE(tv.ComputeCameraInterval(&ai));
    EXPECT_EQ(tv.m_iCameraId, 0);
    EXPECT_EQ(net.IndexOf(tv.m_poFirst), 6);
    EXPECT_EQ(net.IndexOf(tv.m_poLast), 4);
}

TEST_F(StretchFixture, AFixedCameraLooksAlongItsRotationAtSixtyDegreesWithoutKeys) {
    item.m_vRotation = GVector3(0.0f, 1.5707964f, 0.0f);  // turned a quarter about y
    CarAt(45.0f);
    EXPECT_FLOAT_EQ(d->m_fFocal, kSixtyDegrees);
    EXPECT_EQ(d->GetCameraPosition(), item.m_vPosition);
    GMatrix r;
    r.BuildRotationDeg(0.0f, 90.0f, 0.0f);
    const GVector3 look = d->GetCameraInterest() - item.m_vPosition;
    EXPECT_NEAR((look - r.GetZAxis()).Length(), 0.0f, 1e-5f);
    EXPECT_FALSE(d->m_bRotationDirty);
    EXPECT_NEAR(tv.m_fLastT, 0.5f, 1e-5f);  // 15 of the 30 from sample 3 to sample 6
}

TEST_F(StretchFixture, FocalKeysZoomAlongTheStretch) {
    tv.AllocateFovKf(1.0f, 0.0f);
    tv.AllocateFovKf(0.5f, 1.0f);
    CarAt(45.0f);
    EXPECT_NEAR(d->m_fFocal, 0.75f, 1e-5f);
    // Near the ends the focal is read over the last 0.02 of the stretch.
    CarAt(30.0f);
    EXPECT_NEAR(d->m_fFocal, 1.0f - 0.5f * 0.01f, 1e-5f);
    CarAt(69.0f);  // beyond the last sample: t = 1
    EXPECT_NEAR(d->m_fFocal, 0.5f + 0.5f * 0.01f, 1e-5f);
}

TEST_F(StretchFixture, ASlidingCameraMovesAlongItsOffsetAndKeepsItsLookAtPoint) {
    item.m_dwType = CQW_CamBehavModeTV::kTypeSliding;
    const CQW_CamBehavModeTV::SParams p = {GVector3(0.0f, 2.0f, 30.0f)};
    tv.Initialize(&p);
    CarAt(37.5f);  // t = 0.25
    EXPECT_NEAR((d->GetCameraPosition() - (item.m_vPosition + GVector3(0.0f, 0.5f, 7.5f))).Length(), 0.0f, 1e-5f);
    EXPECT_EQ(d->GetCameraInterest(), target.position);
    // A stretch of one point places nothing.
    for (int i = 3; i < 7; ++i) net.samples[i].m_vPosition = GVector3(0.0f, 0.0f, 30.0f);
    tv.m_iCameraId = -1;
    CarAt(45.0f);
    EXPECT_EQ(d->GetCameraPosition(), item.m_vPosition);
}

// A car driving round the generated oval, whose four stretches (the straights and the
// bends) are filmed by TV cameras 1 to 4 of the group "TV", each with its placement and a
// vibration.
TEST(ModeTVOval, CrossingOntoAnotherCamerasSamplesSwitchesAndRestartsIt) {
    CameraStateScope state;
    CurveTest::OvalTrack oval;
    const std::vector<CQW_SaveSplineInfo> records = oval.Samples();
    const int n = oval.Count();
    CurveTest::SampleNet net(n);
    for (int i = 0; i < n; ++i) {
        net.Place(i, records[i].vPosition);
        net.Link(i, (i + 1) % n);
        net.samples[i].m_ucFileByte = static_cast<unsigned char>(records[i].iNodeA + 1);
    }
    net.Apply();

    CQW_HermiteCurveGraph spline;
    CCameraMng::AttachSpline(&spline);
    CCameraMng* manager = NOX_NEW CCameraMng();
    ASSERT_TRUE(manager->CreateGroup("TV"));
    CQW_CamBehavVibration* vibrations[4];
    for (int id = 1; id <= 4; ++id) {
        CCameraItem* item = manager->NewCamera();
        item->m_iCameraId = id;
        item->m_eMode = CCameraItem::MODE_TV;
        item->m_vPosition = GVector3(id % 2 ? 60.0f : -60.0f, 8.0f, id < 3 ? 100.0f : 20.0f);
        item->GetBehaviours()->AddBehaviour(NOX_NEW CQW_CamBehavModeTV());
        vibrations[id - 1] = NOX_NEW CQW_CamBehavVibration();
        item->GetBehaviours()->AddBehaviour(vibrations[id - 1]);
    }
    EffectTarget target;
    auto driveTo = [&](int i) {
        target.position = net.samples[i].m_vPosition + GVector3(0.0f, 0.5f, 0.0f);
        target.camAI.poPrevSpline = &net.samples[i];
    };
    driveTo(10);
    manager->SetTarget(&target, false);
    manager->Init();
    NOX::CCamera* camera = manager->GetEngineCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(manager->SetMode(CCameraItem::MODE_TV, false, "TV", nullptr, 0.0f));
    EXPECT_EQ(manager->GetCurrentItem()->m_iCameraId, 1);

    // Along the first straight camera 1 films; the car's place on its stretch moves on.
    int i = 10;
    for (; records[i].iNodeA == 0; ++i) {
        driveTo(i);
        EXPECT_FALSE(manager->Move(1.0f / 60.0f, true, false)) << i;
    }
    const CQW_CamBehavModeTV* first =
        static_cast<const CQW_CamBehavModeTV*>(manager->GetCurrentItem()->GetBehaviours()->GetFirst());
    EXPECT_GT(first->m_fLastT, 0.99f);
    EXPECT_EQ(net.IndexOf(first->m_poFirst), 0);

    // Into the first bend: camera 2 takes over, restarted (its vibration's stale pass
    // forgotten), and the car is shown.
    vibrations[1]->m_fTimer = 0.7f;
    vibrations[1]->m_bHasPrev = true;
    target.visible = false;
    driveTo(i);
    EXPECT_TRUE(manager->Move(1.0f / 60.0f, true, false));
    CCameraItem* second = manager->GetCurrentItem();
    EXPECT_EQ(second->m_iCameraId, 2);
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(vibrations[1]->m_fTimer, -1.0f);
    EXPECT_EQ(camera->GetLocalMatrix().GetTranslation(), second->m_vPosition);
    const CQW_CamBehavModeTV* bend = static_cast<const CQW_CamBehavModeTV*>(second->GetBehaviours()->GetFirst());
    EXPECT_EQ(net.IndexOf(bend->m_poFirst), i);
    EXPECT_EQ(records[net.IndexOf(bend->m_poLast)].iNodeA, 1);
    EXPECT_EQ(records[net.IndexOf(bend->m_poLast) + 1].iNodeA, 2);
    EXPECT_LT(bend->m_fLastT, 0.05f);

    manager->Release();
}

}  // namespace
