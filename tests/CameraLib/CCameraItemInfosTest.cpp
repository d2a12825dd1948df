// The camera settings file: each key's reading and its defaults, the variant element,
// the GAME and REPLAY lists with the players' remembered slots, indices outside the
// tables, a file that does not parse; and the focal written into the engine camera.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "tests/CameraLib/CameraTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace CameraTest;

namespace {

// The tests store their text under this name and open it again by the same name, so a different
// name such as "Data\Missing.xml" finds nothing.
const char kFile[] = "Data\\Cameras.xml";

// The records, the camera lists and the remembered slots are static in CCameraItem, so what one
// Load leaves is still there for the next Load of the same test. Some tests rely on that to see
// what a second reading keeps or clears.
struct SettingsFixture : ::testing::Test {
    CameraStateScope state;
    XmlTest::MemoryFiles files;

    // Replaces the file's whole text before reading it, and hands back the result of InitInfos
    // unjudged, so that a test can also expect a refusal.
    bool Load(const std::string& text, const char* variant = nullptr) {
        files.files[kFile] = text;
        return CCameraItem::InitInfos(kFile, variant);
    }
    // Record 0 from one CAMERA element of these keys.
    const CCameraItem::SInfo& One(const std::string& keys, const char* variant = nullptr) {
        // EXPECT rather than ASSERT: a fatal assertion needs a function that returns void, and
        // this one returns the record.
        EXPECT_TRUE(Load(SettingsFile(CameraElement(0, keys)), variant));
        // The reference is to the static record itself, not a snapshot. Another call to One
        // rewrites what an earlier reference shows, so check the first result before asking for
        // the next.
        return CCameraItem::s_aosInfo[0];
    }
};

// The tolerance is absolute. Near 70 neighbouring floats lie about 7.6e-6 apart, so for such
// values this amounts to exact equality; it leaves room for rounding in small ones such as 0.1.
void ExpectVector(const GVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

}  // namespace

TEST_F(SettingsFixture, KeysAndTheirDefaults) {
    {
        const CCameraItem::SInfo& r = One(Key("fFocal", "55"));
        EXPECT_FLOAT_EQ(r.fFinalFocal, 55.0f);  // without fFinalFocal: the focal
        // Defaults are in the stored scale, a tenth of what the file writes: 0.6 here corresponds
        // to "6" in the key.
        ExpectVector(r.vCrashIntensity, 0.6f, 0.5f, 0.4f);
        ExpectVector(r.vCrashSpeed, 40.0f, 70.0f, 50.0f);
        EXPECT_FALSE(r.bHasCameraPosBack);
    }
    {
        const CCameraItem::SInfo& r = One(Key("fFocal", "55") + Key("fFinalFocal", "70") +
                                          Key("vCrashIntensity", "1, 2, 3") + Key("vCameraPosBack", "0, 1, 4"));
        EXPECT_FLOAT_EQ(r.fFinalFocal, 70.0f);
        // The file's 1, 2, 3 are stored divided by ten. vCrashSpeed has no such scale: its "1, 2,
        // 3" stays 1, 2, 3 in the variant test.
        ExpectVector(r.vCrashIntensity, 0.1f, 0.2f, 0.3f);
        EXPECT_TRUE(r.bHasCameraPosBack);
        ExpectVector(r.GetCameraPos(true), 0.0f, 1.0f, 4.0f);
    }
    // Without vCameraPosBack looking back uses vCameraPos.
    const CCameraItem::SInfo& r = One(Key("vCameraPos", "0, 2, -5"));
    // The previous reading put 0, 1, 4 into this same record as the position for looking back.
    // Getting 0, 2, -5 shows that the old value and its flag do not survive a new reading.
    ExpectVector(r.GetCameraPos(true), 0.0f, 2.0f, -5.0f);
}

TEST_F(SettingsFixture, SmoothRotationSetsTheRotationSpeedUnlessGiven) {
    struct Case {
        std::string keys;
        bool smooth;
        float speed;
    };
    // The flag picks the default speed, 0.7 when smooth and 0.99 when not, and a given
    // fRotationSpeed wins over both. The flag's text is accepted in upper or lower case, and the
    // last row shows that without the key it is false.
    const Case cases[] = {
        {Key("bSmoothRotation", "TRUE"), true, 0.7f},
        {Key("bSmoothRotation", "no"), false, 0.99f},
        {Key("bSmoothRotation", "true") + Key("fRotationSpeed", "0.2"), true, 0.2f},
        {Key("fRotationSpeed", "0.4"), false, 0.4f},
    };
    for (const Case& c : cases) {
        const CCameraItem::SInfo& r = One(c.keys);
        EXPECT_EQ(r.bSmoothRotation, c.smooth) << c.keys;
        EXPECT_FLOAT_EQ(r.fRotationSpeed, c.speed) << c.keys;
    }
}

TEST_F(SettingsFixture, NamedValues) {
    struct Case {
        const char* mode;
        int expectedMode;
        const char* smorzer;
        int expectedSmorzer;
    };
    // Mode names are matched by exact case: "MODE_TV" is 0 while "mode_tv" falls to 9, the value
    // for an unknown name, which differs from the 8 of MODE_NONE. Smorzer names ignore case, and
    // an unknown one gives 0, the same as "none".
    const Case cases[] = {
        {"MODE_TV", 0, "Hard", 2},          {"mode_tv", 9, "ROTUP", 3},  {"MODE_REAR_FAR", 3, "hardup", 4},
        {"MODE_NONE", 8, "soft", 1},        {"REAR", 9, "springy", 0},   {"MODE_MUDGUARD", 6, "none", 0},
    };
    for (const Case& c : cases) {
        const CCameraItem::SInfo& r = One(Key("eMode", c.mode) + Key("szSmorzerType", c.smorzer) +
                                          Key("szCollTrackType", "Resolve"));
        EXPECT_EQ(r.eMode, c.expectedMode) << c.mode;
        EXPECT_EQ(r.szSmorzerType, c.expectedSmorzer) << c.smorzer;
        EXPECT_EQ(r.szCollTrackType, 1);
    }
}

TEST_F(SettingsFixture, TheFirstKeyOfATagCounts) {
    const CCameraItem::SInfo& r = One(Key("fFocal", "40") + Key("fFocal", "80"));
    EXPECT_FLOAT_EQ(r.fFocal, 40.0f);
}

TEST_F(SettingsFixture, AVariantIsReadAfterTheElementsOwnKeys) {
    // The variant is a child element among the ordinary keys, so fCameraAngle occurs twice, at two
    // depths: 30 for the camera itself and 45 inside SPORT.
    const std::string keys = Key("fFocal", "50") + Key("vCrashSpeed", "1, 2, 3") + Key("fCameraAngle", "30") +
                             "<SPORT>" + Key("fCameraAngle", "45") + "</SPORT>";
    const CCameraItem::SInfo& r = One(keys, "SPORT");
    EXPECT_FLOAT_EQ(r.fCameraAngle, 45.0f);
    // The variant lacks vCrashSpeed and fFinalFocal: both back to their defaults.
    ExpectVector(r.vCrashSpeed, 40.0f, 70.0f, 50.0f);
    // The fallback is the focal, and SPORT has no fFocal of its own, so the 50 read from the outer
    // element is still in the record when the default is taken.
    EXPECT_FLOAT_EQ(r.fFinalFocal, 50.0f);
    // Another variant name, or none, reads only the element's keys.
    const CCameraItem::SInfo& plain = One(keys, "");
    EXPECT_FLOAT_EQ(plain.fCameraAngle, 30.0f);
    ExpectVector(plain.vCrashSpeed, 1.0f, 2.0f, 3.0f);
    // The variant's name is compared by exact case: "sport" does not select <SPORT>, and the outer
    // 30 stays.
    EXPECT_FLOAT_EQ(One(keys, "sport").fCameraAngle, 30.0f);
}

TEST_F(SettingsFixture, ListsAndTheRememberedSlots) {
    std::string four;
    // Game slot i names record i, so the list is as long as the set of records. The replay entries
    // below cross over instead (0 to 3, 1 to 2), so that a slot number cannot pass for a record
    // number.
    for (int i = 0; i < 4; ++i) four += CameraElement(i, Key("eMode", "MODE_REAR_NEAR")) + ListEntry("GAME", i, i);
    four += ListEntry("REPLAY", 0, 3) + ListEntry("REPLAY", 1, 2);
    ASSERT_TRUE(Load(SettingsFile(four)));
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 4);
    EXPECT_EQ(CCameraItem::m_iNumReplayCameraIndex, 2);
    // Both lists share one table: GAME takes slots 0 to 9 and REPLAY starts at 10, so slot 11 is
    // replay entry 1, which names record 2.
    EXPECT_EQ(CCameraItem::m_aiCameraIndex[11], 2);
    EXPECT_EQ(CCameraItem::GetInfoOfSlot(10), &CCameraItem::s_aosInfo[3]);
    // Slots no element names have no record.
    EXPECT_LT(CCameraItem::m_aiCameraIndex[4], 0);
    // An empty slot holds a negative index, which must become a null pointer and not be used to
    // index the records.
    EXPECT_EQ(CCameraItem::GetInfoOfSlot(4), nullptr);
    EXPECT_EQ(CCameraItem::GetInfoOfSlot(12), nullptr);

    g_aoInGameDefaultCameraIndex[0] = 2;
    g_aoInGameDefaultCameraIndex[1] = 3;
    ASSERT_TRUE(Load(SettingsFile(four)));  // the same length: choices kept
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[0], 2);
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[1], 3);

    std::string three;
    for (int i = 0; i < 3; ++i) three += CameraElement(i, "") + ListEntry("GAME", i, i);
    ASSERT_TRUE(Load(SettingsFile(three)));
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 3);
    // The list went from four entries to three, which drops the remembered choices altogether.
    // Player 0 had slot 2, which still exists in the shorter list, yet it goes back to -1 too.
    for (int i = 0; i < g_aoInGameDefaultCameraIndex.GetCount(); ++i) EXPECT_EQ(g_aoInGameDefaultCameraIndex[i], -1);
}

// Indices outside the tables wrote past the 20 records and slots.
TEST_F(SettingsFixture, IndicesOutsideTheTablesAreIgnored) {
    // A record index must be 0 to 19, so 20, -1, 1000000 and a CAMERA without an index are
    // dropped. A list entry needs both a position from 0 to 9 and a record from 0 to 19, which
    // leaves GAME 0 and REPLAY 9; the text "two" is no record number either.
    const std::string body = CameraElement(0, Key("fFocal", "50")) + CameraElement(20, Key("fFocal", "60")) +
                             CameraElement(-1, Key("fFocal", "61")) + CameraElement(1000000, Key("fFocal", "62")) +
                             "<CAMERA>" + Key("fFocal", "63") + "</CAMERA>\n" + ListEntry("GAME", 0, 0) +
                             ListEntry("GAME", 10, 0) + ListEntry("GAME", -3, 0) + ListEntry("GAME", 1, 20) +
                             ListEntry("GAME", 2, -1) + ListEntry("REPLAY", 10, 0) + ListEntry("REPLAY", 9, 0) +
                             "<GAME index=\"3\">two</GAME>\n";
    TestSupport::MatchSeed("camera_settings", "outside_the_tables.xml", SettingsFile(body));
    ASSERT_TRUE(Load(SettingsFile(body)));
    EXPECT_FLOAT_EQ(CCameraItem::s_aosInfo[0].fFocal, 50.0f);
    for (int i = 1; i < CCameraItem::kNumInfos; ++i) EXPECT_EQ(CCameraItem::s_aosInfo[i].fFocal, 0.0f) << i;
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 1);
    // The count is of accepted entries, not the highest position plus one: the single replay entry
    // sits at position 9.
    EXPECT_EQ(CCameraItem::m_iNumReplayCameraIndex, 1);
    EXPECT_EQ(CCameraItem::m_aiCameraIndex[0], 0);
    // Replay position 9 is slot 10 + 9 = 19, the last of the table.
    EXPECT_EQ(CCameraItem::m_aiCameraIndex[19], 0);
    // Slot 10 matters most: GAME position 10, if let through, would land on the first replay slot.
    for (int slot : {1, 2, 3, 10}) EXPECT_LT(CCameraItem::m_aiCameraIndex[slot], 0) << slot;
}

// A file that failed to parse cleared every record while the lists kept naming them:
// every mode lost its field of view.
TEST_F(SettingsFixture, AFileThatDoesNotParseChangesNothing) {
    // A good file first, so that there is a record and a list entry for the broken ones to damage.
    ASSERT_TRUE(Load(SettingsFile(CameraElement(0, Key("fFocal", "50")) + ListEntry("GAME", 0, 0))));
    // An element left open, an empty file and plain text: three ways to fail, with the loaded
    // state checked after each.
    for (const char* broken : {"<Cameras><CAMERA index=\"0\">", "", "not xml at all"}) {
        EXPECT_FALSE(Load(broken));
        EXPECT_FLOAT_EQ(CCameraItem::s_aosInfo[0].fFocal, 50.0f);
        EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 1);
        ASSERT_NE(CCameraItem::GetInfoOfSlot(0), nullptr);
    }
    EXPECT_FALSE(CCameraItem::InitInfos("Data\\Missing.xml", nullptr));
    EXPECT_FLOAT_EQ(CCameraItem::s_aosInfo[0].fFocal, 50.0f);
}

TEST(CameraItemFocal, NormalisedFocalAndClipPlane) {
    // 4:3 is the reference aspect, where the focal comes back unchanged.
    EXPECT_NEAR(CCameraItem::QW_NormalizeFocal(70.0f, 1.3333334f), 70.0f, 1e-3f);
    const float wide = CCameraItem::QW_NormalizeFocal(70.0f, 16.0f / 9.0f);
    // The tangent of the half angle is scaled, not the angle, by (16/9) / (4/3) = 4/3. For 70
    // degrees: tan 35 is about 0.700, times 4/3 is 0.934, whose arctangent is about 43 degrees, so
    // the result is about 86.
    EXPECT_NEAR(wide, 2.0f * std::atan(std::tan(35.0f * 0.0174533f) * 4.0f / 3.0f) * 57.295776f, 1e-3f);
    // A distance scales directly by the same ratio: 0.25 * 4/3 = 0.3333.
    EXPECT_NEAR(CCameraItem::QW_NormalizeClipPlane(0.25f, 16.0f / 9.0f), 0.33333f, 1e-4f);
}

TEST(CameraItemFocal, SetFocalRewritesTheFrustumOnlyWhenItMust) {
    NOX::CCamera* camera = NOX_NEW NOX::CCamera();
    camera->SetProjPerspective(50.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
    CCameraItem item;
    ASSERT_TRUE(item.m_bReset);  // a new item restarts
    // SetFocal takes radians, while the camera reports its field of view in degrees.
    const float fov = 60.0f * 0.0174533f;
    item.SetFocal(camera, fov);
    // The camera's own near plane of 0.1 is replaced by 0.25 scaled for 16:9. The far plane,
    // checked below, is carried over.
    EXPECT_NEAR(camera->GetNear(), 0.3333f, 1e-4f);
    EXPECT_NEAR(camera->GetFOVDeg(), 60.0f, 1e-3f);
    EXPECT_NEAR(camera->GetFrustumAspectRatio(), 16.0f / 9.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);

    // The same focal with the reset flag clear: the frustum is left as it is.
    item.m_bReset = false;
    // Changes the camera without the item knowing, so that a rewrite would show: 30 degrees and a
    // near plane of 0.5 survive only if SetFocal leaves the frustum alone.
    camera->SetProjPerspective(30.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    item.SetFocal(camera, fov);
    EXPECT_NEAR(camera->GetFOVDeg(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.5f);
    // A new focal, or the reset flag, rewrites it.
    item.SetFocal(camera, fov * 1.1f);
    // 60 * 1.1 = 66 degrees.
    EXPECT_NEAR(camera->GetFOVDeg(), 66.0f, 1e-2f);
    item.m_bReset = true;
    camera->SetProjPerspective(30.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    item.SetFocal(camera, fov * 1.1f);
    // The focal equals the last one, so the reset flag alone causes this rewrite from 30 back to
    // 66.
    EXPECT_NEAR(camera->GetFOVDeg(), 66.0f, 1e-2f);
    NOX::Release(camera);
}

// The new focal writes the same planes into every camera; only a perspective camera drops
// its optical zoom, an orthographic one keeps it and stays orthographic.
TEST(CameraItemFocal, SetFocalResetsTheZoomOfAPerspectiveCameraOnly) {
    struct Case {
        const char* name;
        NOX::CCamera::eProjectionType type;
        NOX::eCoordSystemType coords;
        float zoomAfter;
    };
    const Case cases[] = {
        {"perspective", NOX::CCamera::ePROJECTION_PERSPECTIVE, NOX::eCoordSystemLH, 1.0f},
        {"orthographic", NOX::CCamera::ePROJECTION_ORTHOGONAL, NOX::eCoordSystemLH, 2.0f},
        {"orthographic, mirrored", NOX::CCamera::ePROJECTION_ORTHOGONAL, NOX::eCoordSystemRH, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NOX::CCamera* camera = NOX_NEW NOX::CCamera();
        camera->SetProjPerspective(50.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
        camera->SetProjectionType(c.type);
        camera->SetCoordSystemType(c.coords);
        // A zoom other than 1, so that a reset to 1 can be told from a zoom left alone.
        camera->SetOpticalZoom(2.0f);
        ASSERT_FLOAT_EQ(camera->GetOpticalZoom(), 2.0f);
        CCameraItem item;
        item.SetFocal(camera, 60.0f * 0.0174533f);
        EXPECT_EQ(camera->GetProjectionType(), c.type);
        EXPECT_FLOAT_EQ(camera->GetOpticalZoom(), c.zoomAfter);
        EXPECT_NEAR(camera->GetNear(), 0.3333f, 1e-4f);
        EXPECT_NEAR(camera->GetFOVDeg(), 60.0f, 1e-3f);
        EXPECT_NEAR(camera->GetFrustumAspectRatio(), 16.0f / 9.0f, 1e-4f);
        const NOX::SFrustumParams& p = camera->GetFrustumParams();
        // The right-handed case mirrors the frustum by its signs: right is negative and left
        // positive. The planes stay symmetric about the axis in both systems.
        EXPECT_EQ(p.right > 0.0f, c.coords == NOX::eCoordSystemLH);
        EXPECT_FLOAT_EQ(p.left, -p.right);
        EXPECT_FLOAT_EQ(p.bottom, -p.top);
        EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
        NOX::Release(camera);
    }
}

// An up along the view direction gave no side axis: the matrix became NaN.
TEST(CameraItemFocal, LookAtWithAnUpAlongTheViewKeepsThePreviousUp) {
    NOX::CCamera* camera = NOX_NEW NOX::CCamera();
    // Gives the camera a valid orientation first, looking along z with y up, for the degenerate
    // call to start from.
    CCameraItem::LookAt(camera, GVector3(0, 0, 0), GVector3(0, 0, 10), GVector3(0, 1, 0));
    // The view runs from (1, 2, 3) to (1, 12, 3), which is the direction (0, 1, 0) and parallel to
    // the up given, so their cross product is zero and cannot be normalised into a side axis.
    CCameraItem::LookAt(camera, GVector3(1, 2, 3), GVector3(1, 12, 3), GVector3(0, 1, 0));
    const GMatrix& m = camera->GetLocalMatrix();
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(m.m[i])) << i;
    const GVector3 z = m.GetZAxis();
    EXPECT_NEAR(z.y, 1.0f, 1e-6f);
    // The view must be kept exactly and the axes be of unit length with up perpendicular to it;
    // which way up then points is left open.
    EXPECT_NEAR(m.GetYAxis().Dot(z), 0.0f, 1e-6f);
    EXPECT_NEAR(m.GetYAxis().Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.GetXAxis().Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.GetTranslation().x, 1.0f, 1e-6f);
    NOX::Release(camera);
}
