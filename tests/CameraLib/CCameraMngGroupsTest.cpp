// The manager's pool, its groups and cameras, and camera group files: ids and names of
// new cameras, selecting, creating and removing groups, a group written and read back
// with its cameras' behaviours, and where a group file may be written.
#include <gtest/gtest.h>

#include <string>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "CameraLib/CQW_CamBehavModeFX.h"
#include "CameraLib/CQW_CamBehavModeTV.h"
#include "CameraLib/CQW_CamBehavTargetNoise.h"
#include "CameraLib/CQW_CamBehavVibration.h"
#include "Core/NoxNew.h"
#include "tests/CameraLib/CameraTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace CameraTest;

namespace {

// Each test gets its own manager. The state scope and the in-memory files are members, so they
// exist before the constructor body makes the manager and outlive the destructor body that
// releases it; keep that order, so the manager never runs without them.
struct GroupFixture : ::testing::Test {
    CameraStateScope state;
    XmlTest::MemoryFiles files;
    CCameraMng* manager;

    GroupFixture() { manager = NOX_NEW CCameraMng(); }
    ~GroupFixture() override { manager->Release(); }

    // Only the id is replaced: the name stays the one NewCamera formed from the id it picked
    // itself. The item goes into the current group, so call CreateGroup first when another group
    // is meant. Duplicate ids are not checked here.
    CCameraItem* CameraWithId(int id) {
        CCameraItem* item = manager->NewCamera();
        item->m_iCameraId = id;
        return item;
    }
};

}  // namespace

TEST(CameraPool, AutoFreeKeepsTheManagerUntilDisabled) {
    CameraStateScope state;
    constexpr int kSlot = 7;
    // The slot has to start empty, otherwise the request below would find a manager and created
    // could not come back true.
    ASSERT_EQ(CCameraMng::GetPoolEntry(kSlot).poManager, nullptr);
    bool created = false, first = false;
    // Cleared before the request because first is expected to come back true below, whatever
    // earlier tests left in this static.
    CCameraMng::bAllocatedStatic = false;
    CCameraMng* m = CCameraMng::GetCameraMng(true, kSlot, &created, &first);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(created);
    EXPECT_TRUE(first);
    // Both flags are put back to false, so the next check holds whether the call writes created or
    // leaves it alone, and fails only if it reports a new manager.
    created = first = false;
    EXPECT_EQ(CCameraMng::GetCameraMng(false, kSlot, &created, &first), m);
    EXPECT_FALSE(created);
    // Two requests, two references: the two releases that follow bring the count from 2 to 0.
    EXPECT_EQ(CCameraMng::GetPoolEntry(kSlot).iRefCount, 2);
    CCameraMng::ReleaseCameraMng(m);
    CCameraMng::ReleaseCameraMng(m);
    // At count 0 the auto-free slot keeps its manager for the next request.
    EXPECT_EQ(CCameraMng::GetPoolEntry(kSlot).poManager, m);
    // The pointer kept at count 0 is handed out again instead of a new manager. The null shows
    // that the last out-parameter may be left out.
    EXPECT_EQ(CCameraMng::GetCameraMng(true, kSlot, &created, nullptr), m);
    EXPECT_FALSE(created);
    // Disabled while one reference is still held, so the release on the next line is the one that
    // takes the count to 0 and must now empty the slot.
    CCameraMng::DisableAutoFreeResource();
    CCameraMng::ReleaseCameraMng(m);
    EXPECT_EQ(CCameraMng::GetPoolEntry(kSlot).poManager, nullptr);
    // kPoolSize is one past the last slot: an index out of range gives null.
    EXPECT_EQ(CCameraMng::GetCameraMng(false, CCameraMng::kPoolSize, nullptr, nullptr), nullptr);
}

TEST_F(GroupFixture, NewCameraTakesTheFirstFreeId) {
    CameraWithId(1);
    CameraWithId(2);
    // The third NewCamera is given 3 and renumbered to 5, which leaves 3 free again. The next
    // camera must fill that gap, rather than take 4 from the count or 6 from the highest id.
    CameraWithId(5);
    CCameraItem* third = manager->NewCamera();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_iCameraId, 3);
    EXPECT_STREQ(third->m_szName, "CAMERA003");
    // No group was created before the first camera, so NewCamera supplied the default one.
    EXPECT_STREQ(manager->GetCurrentGroup()->szName, "DEFAULT_GROUP");

    // A created group becomes current and has its own ids: 1 to 3 are taken again here although
    // the default group uses them too, and the next is 4.
    ASSERT_TRUE(manager->CreateGroup("TV"));
    CameraWithId(1);
    CameraWithId(2);
    CameraWithId(3);
    EXPECT_EQ(manager->NewCamera()->m_iCameraId, 4);
    ASSERT_TRUE(manager->CreateGroup("Two digits"));
    // The group holds only 41, yet the next camera is 42 and not 1: the search goes up from an id
    // in use, so free ids below it are not handed out. The name pads the number to three digits.
    CameraWithId(41);
    EXPECT_STREQ(manager->NewCamera()->m_szName, "CAMERA042");
    ASSERT_TRUE(manager->CreateGroup("Three digits"));
    CameraWithId(122);
    EXPECT_STREQ(manager->NewCamera()->m_szName, "CAMERA123");
    // The lookup covers the current group only, so 122 is found here while 41, which sits in "Two
    // digits", is not.
    EXPECT_EQ(manager->CameraFromID(122)->m_iCameraId, 122);
    EXPECT_EQ(manager->CameraFromID(41), nullptr);  // another group's
}

TEST_F(GroupFixture, SelectCreateAndRemoveGroups) {
    TargetDouble target;
    ASSERT_TRUE(manager->CreateGroup("A"));
    ASSERT_TRUE(manager->CreateGroup("B"));
    CCameraMng::SGroup* b = manager->GetCurrentGroup();
    EXPECT_STREQ(b->szName, "B");
    // An existing name: refused, the current group stays.
    EXPECT_FALSE(manager->CreateGroup("A"));
    EXPECT_EQ(manager->GetCurrentGroup(), b);

    manager->SetTarget(&target, false);
    manager->Init();
    manager->Move(1.0f / 60.0f, true, true);
    // Counted after Init and one Move, so that resets caused by starting up are not mistaken for
    // one caused by SelectGroup.
    const int resetsBefore = target.resets;
    CCameraItem* current = manager->GetCurrentItem();
    ASSERT_NE(current, nullptr);
    // A restart puts the item back at its own position.
    current->m_vCameraOffset = GVector3(9.0f, 9.0f, 9.0f);
    // The current group again: true, and the camera does not restart.
    EXPECT_TRUE(manager->SelectGroup("B"));
    EXPECT_EQ(current->m_vCameraOffset, GVector3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(target.resets, resetsBefore);
    EXPECT_FALSE(manager->SelectGroup("C"));
    EXPECT_TRUE(manager->SelectGroup("A"));
    EXPECT_EQ(current->m_vCameraOffset, GVector3(0.0f, 0.0f, 0.0f));  // another group restarts it
    // "C" can be created now because the failed SelectGroup above did not create it. "B" is then
    // selected again, so that the removal below hits the current group.
    EXPECT_TRUE(manager->CreateGroup("C"));
    EXPECT_TRUE(manager->SelectGroup("B"));

    // Removing the current group makes the first remaining one current.
    EXPECT_TRUE(manager->RemoveGroup("B"));
    ASSERT_NE(manager->GetCurrentGroup(), nullptr);
    EXPECT_STREQ(manager->GetCurrentGroup()->szName, "A");
    EXPECT_FALSE(manager->RemoveGroup("B"));
    // A, B and C existed and only B went; the second, refused removal did not touch the count.
    EXPECT_EQ(manager->GetNumGroups(), 2);
    // A name longer than a group holds is cut to 31 characters.
    const std::string longName(40, 'x');
    // An overlong name is accepted, not refused. Two long names with the same first 31 characters
    // would therefore be stored alike.
    EXPECT_TRUE(manager->CreateGroup(longName.c_str()));
    EXPECT_EQ(std::string(manager->GetCurrentGroup()->szName), std::string(31, 'x'));
    manager->RemoveAllGroups();
    // No default group steps in after the last one is gone: callers must expect a null current
    // group until a group or camera is created.
    EXPECT_EQ(manager->GetCurrentGroup(), nullptr);
    EXPECT_EQ(manager->GetNumGroups(), 0);
}

TEST_F(GroupFixture, RemovingACameraForgetsItWhenCurrent) {
    CCameraItem* a = manager->NewCamera();
    CCameraItem* b = manager->NewCamera();
    EXPECT_TRUE(manager->IsCamera(b));
    EXPECT_TRUE(manager->RemoveCamera(a));
    // a and b are different cameras, so the condition is false and the built-in item is passed. It
    // belongs to the manager rather than to a group's cameras, so the removal is refused and the
    // count stays at 1.
    EXPECT_FALSE(manager->RemoveCamera(a == b ? nullptr : manager->GetBuiltInItem()));
    EXPECT_EQ(manager->GetCurrentGroup()->iNumCameras, 1);
    // A name that matches no group removes nothing; it does not fall back to the current group.
    manager->RemoveAllCameras("nothing");
    EXPECT_EQ(manager->GetCurrentGroup()->iNumCameras, 1);
    // Null does reach the current group. It is the only group here, so the test does not tell
    // whether others would be emptied as well.
    manager->RemoveAllCameras(nullptr);
    EXPECT_EQ(manager->GetCurrentGroup()->iNumCameras, 0);
}

TEST_F(GroupFixture, AGroupFileKeepsItsCamerasAndBehaviours) {
    ASSERT_TRUE(manager->CreateGroup("TV"));
    CCameraItem* item = manager->NewCamera();
    // The numeric fields get nonzero values, so one that came back as zero would fail its check
    // below. A new field that is saved needs a line here and one in the read-back part.
    item->m_iCameraId = 7;
    std::snprintf(item->m_szName, sizeof item->m_szName, "%s", "Bridge");
    item->m_dwType = 2;
    item->m_fStartPos = 12.5f;
    item->m_fStopPos = 80.25f;
    item->m_iBranch = 3;
    item->m_fStopTime = 1.5f;
    item->m_vPosition = GVector3(1.0f, 2.0f, 3.0f);
    item->m_vRotation = GVector3(10.0f, 20.0f, 30.0f);
    item->m_iDepthOfView = 4;
    item->m_ePriority = 2;
    item->m_eMode = CCameraItem::MODE_TV;
    item->m_fRollLength = 0.5f;
    item->m_fDollyLength = 0.75f;
    item->m_fCameraSpeed = 2.0f;
    item->m_fCameraRadius = 5.0f;
    item->m_vTrackStartPos = GVector3(4.0f, 5.0f, 6.0f);
    CQW_CamBehavModeTV* tv = static_cast<CQW_CamBehavModeTV*>(CCameraMng::CreateBehaviour("ModeTV", nullptr));
    const CQW_CamBehavModeTV::SParams offset = {GVector3(0.0f, 1.5f, 0.0f)};
    tv->Initialize(&offset);
    // The keys are added in falling order of their second argument, the parameter: (0.8 at 1) and
    // then (0.5 at 0). The read-back below expects them sorted the other way round.
    tv->AllocateFovKf(0.8f, 1.0f);
    tv->AllocateFovKf(0.5f, 0.0f);
    item->GetBehaviours()->AddBehaviour(tv);
    CQW_BaseCamBehaviour* vib = CCameraMng::CreateBehaviour("Vibration", nullptr);
    // The two vectors come back as springs 0 and 1, followed by the longest vibration time and the
    // delay before the start.
    const CQW_CamBehavVibration::SParams springs = {GVector3(3.0f, 0.2f, 0.1f), GVector3(5.0f, 0.4f, 0.3f), 2.0f, 0.5f};
    vib->Initialize(&springs);
    item->GetBehaviours()->AddBehaviour(vib);
    CQW_BaseCamBehaviour* noise = CCameraMng::CreateBehaviour("TargetNoise", nullptr);
    const CQW_CamBehavTargetNoise::SParams values = {{0.5f, 0.1f, 2.0f, 0.2f, 3.0f, 0.05f}};
    noise->Initialize(&values);
    item->GetBehaviours()->AddBehaviour(noise);
    CCameraItem* bare = manager->NewCamera();  // no behaviours: no behaviour key

    ASSERT_TRUE(manager->SaveGroup("host:Cams.xml", "TV", nullptr));
    const std::string text = files.files["host:Cams.xml"];
    EXPECT_NE(text.find("<CamEditGroups>"), std::string::npos) << text;
    EXPECT_NE(text.find("<TV>"), std::string::npos) << text;
    TestSupport::MatchSeed("camera_group", "tv_group.xml", text);

    // A second manager does the loading, so nothing still held by the first one can make the
    // comparison pass.
    CCameraMng* other = NOX_NEW CCameraMng();
    files.files["Data\\Cams.xml"] = text;
    ASSERT_TRUE(other->LoadGroup("Data\\Cams.xml", "TV", 0.0f));
    CCameraMng::SGroup* group = other->GetCurrentGroup();
    ASSERT_EQ(group->iNumCameras, 2);
    const CCameraItem* back = group->aCameras[0];
    EXPECT_EQ(back->m_iCameraId, 7);
    EXPECT_STREQ(back->m_szName, "Bridge");
    EXPECT_EQ(back->m_dwType, 2u);
    EXPECT_FLOAT_EQ(back->m_fStartPos, 12.5f);
    EXPECT_FLOAT_EQ(back->m_fStopPos, 80.25f);
    EXPECT_EQ(back->m_iBranch, 3);
    EXPECT_FLOAT_EQ(back->m_fStopTime, 1.5f);
    EXPECT_EQ(back->m_vPosition, GVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(back->m_vRotation, GVector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(back->m_iDepthOfView, 4);
    EXPECT_EQ(back->m_ePriority, 2);
    EXPECT_EQ(back->m_eMode, CCameraItem::MODE_TV);
    EXPECT_FLOAT_EQ(back->m_fRollLength, 0.5f);
    EXPECT_FLOAT_EQ(back->m_fDollyLength, 0.75f);
    EXPECT_FLOAT_EQ(back->m_fCameraSpeed, 2.0f);
    EXPECT_FLOAT_EQ(back->m_fCameraRadius, 5.0f);
    EXPECT_EQ(back->m_vTrackStartPos, GVector3(4.0f, 5.0f, 6.0f));

    // The behaviours in order, then the ModeFX every loaded camera gets.
    CQW_BaseCamBehaviour* b = group->aCameras[0]->GetBehaviours()->GetFirst();
    ASSERT_NE(b, nullptr);
    // The label is asserted before each cast in this walk because static_cast does not check the
    // type: a wrong order has to stop the test before foreign fields are read.
    ASSERT_STREQ(b->GetLabel(), "ModeTV");
    const CQW_CamBehavModeTV* tvBack = static_cast<const CQW_CamBehavModeTV*>(b);
    EXPECT_EQ(tvBack->m_vPosOffset, GVector3(0.0f, 1.5f, 0.0f));
    ASSERT_EQ(tvBack->GetNumKeys(), 2);
    // The list runs by rising parameter, not in the order of the calls: the head is the key added
    // second (focal 0.5 at 0) and the next one has parameter 1.
    EXPECT_FLOAT_EQ(tvBack->m_poKeys->fFocal, 0.5f);
    EXPECT_FLOAT_EQ(tvBack->m_poKeys->poNext->fParam, 1.0f);
    b = b->m_poNext;
    ASSERT_STREQ(b->GetLabel(), "Vibration");
    const CQW_CamBehavVibration* vibBack = static_cast<const CQW_CamBehavVibration*>(b);
    EXPECT_NEAR(vibBack->GetSpring(0).x, 3.0f, 1e-5f);
    EXPECT_NEAR(vibBack->GetSpring(1).y, 0.4f, 1e-6f);
    EXPECT_NEAR(vibBack->GetSpring(1).z, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(vibBack->m_fMaxVibTime, 2.0f);
    EXPECT_FLOAT_EQ(vibBack->m_fDelayBeforeStart, 0.5f);
    b = b->m_poNext;
    ASSERT_STREQ(b->GetLabel(), "TargetNoise");
    const CQW_CamBehavTargetNoise* noiseBack = static_cast<const CQW_CamBehavTargetNoise*>(b);
    EXPECT_FLOAT_EQ(noiseBack->m_fNoiseDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(noiseBack->m_fFriction, 0.05f);
    b = b->m_poNext;
    ASSERT_STREQ(b->GetLabel(), "ModeFX");
    EXPECT_TRUE(static_cast<const CQW_CamBehavModeFX*>(b)->m_bBlur);
    EXPECT_EQ(b->m_poNext, nullptr);
    // Without the key: no behaviour at all.
    EXPECT_EQ(group->aCameras[1]->GetBehaviours()->GetCount(), 0);
    // Saving must not alter its source: the camera in the first manager still has no behaviours
    // either.
    EXPECT_EQ(bare->GetBehaviours()->GetCount(), 0);
    // group, back and the behaviour pointers all lead into this manager, so it is released only
    // after the last check.
    other->Release();
}

TEST_F(GroupFixture, BehaviourKeysOfAGroupFile) {
    const std::string file =
        "<CamEditGroups><TV>"
        "<CAMERA index=\"1\"><szName>empty key</szName><ExternalBehaviour/></CAMERA>"
        "<CAMERA index=\"2\"><ExternalBehaviour><Default/><Collision/><Crash/>"
        "<ModeFX><bBlur>false</bBlur><bHeatFx>TRUE</bHeatFx></ModeFX>"
        "<TargetNoise><fFriction>0.5</fFriction></TargetNoise></ExternalBehaviour></CAMERA>"
        "<CAMERA index=\"3\"><szName>" + std::string(40, 'n') + "</szName></CAMERA>"
        "</TV></CamEditGroups>";
    files.files["Data\\Keys.xml"] = file;
    TestSupport::MatchSeed("camera_group", "behaviour_keys.xml", file);
    ASSERT_TRUE(manager->LoadGroup("Data\\Keys.xml", nullptr, 0.0f));
    CCameraMng::SGroup* group = manager->GetCurrentGroup();
    ASSERT_EQ(group->iNumCameras, 3);
    // An empty key: exactly one ModeFX, blur on.
    CQW_CamBehavMng* first = group->aCameras[0]->GetBehaviours();
    ASSERT_EQ(first->GetCount(), 1);
    EXPECT_STREQ(first->GetFirst()->GetLabel(), "ModeFX");
    EXPECT_TRUE(static_cast<CQW_CamBehavModeFX*>(first->GetFirst())->m_bBlur);
    // "Default", "Collision" and "Crash" are skipped; a loaded ModeFX always blurs.
    CQW_CamBehavMng* second = group->aCameras[1]->GetBehaviours();
    // Five elements less the three skipped ones leave two. The file names its own ModeFX, so no
    // second one is appended.
    ASSERT_EQ(second->GetCount(), 2);
    const CQW_CamBehavModeFX* fx = static_cast<const CQW_CamBehavModeFX*>(second->GetFirst());
    ASSERT_STREQ(fx->GetLabel(), "ModeFX");
    EXPECT_TRUE(fx->m_bBlur);
    // The file spells this one in capitals, so the reading of booleans ignores case. bDepthOfField
    // is not in the file and comes out false.
    EXPECT_TRUE(fx->m_bHeatFx);
    EXPECT_FALSE(fx->m_bDepthOfField);
    const CQW_CamBehavTargetNoise* noise = static_cast<const CQW_CamBehavTargetNoise*>(fx->m_poNext);
    EXPECT_FLOAT_EQ(noise->m_fFriction, 0.5f);
    EXPECT_FLOAT_EQ(noise->m_fAmplitudeBase, 0.0f);  // missing: 0
    // A long name is cut to 31 characters.
    EXPECT_EQ(std::string(group->aCameras[2]->m_szName), std::string(31, 'n'));
    // The id comes from the element's index attribute, as there is no other id in the file.
    EXPECT_EQ(group->aCameras[2]->m_iCameraId, 3);
}

TEST_F(GroupFixture, LoadingAGroupReplacesItsCameras) {
    const std::string tv = "<CamEditGroups><TV><CAMERA index=\"4\"/><CAMERA index=\"9\"/></TV></CamEditGroups>";
    files.files["Data\\Track.cam"] = tv;
    ASSERT_TRUE(manager->CreateGroup("TV"));
    manager->NewCamera();
    manager->NewCamera();
    manager->NewCamera();
    // Another group is made current before loading, so the load has to find "TV" by name and then
    // switch to it.
    ASSERT_TRUE(manager->CreateGroup("Other"));
    manager->NewCamera();
    ASSERT_TRUE(manager->LoadGroup("Data\\Track.cam", "TV", 0.0f));
    EXPECT_STREQ(manager->GetCurrentGroup()->szName, "TV");
    // Three cameras were there and the file has two: 2 means replaced, where 5 would mean
    // appended. The group count of 2 below shows that the existing "TV" was reused.
    ASSERT_EQ(manager->GetCurrentGroup()->iNumCameras, 2);
    EXPECT_EQ(manager->GetCurrentGroup()->aCameras[1]->m_iCameraId, 9);
    EXPECT_EQ(manager->GetNumGroups(), 2);
    // A file that does not parse leaves the group empty.
    files.files["Data\\Bad.cam"] = "<CamEditGroups><TV>";
    EXPECT_FALSE(manager->LoadGroup("Data\\Bad.cam", "TV", 0.0f));
    // The old cameras are already gone when parsing fails, so a caller cannot count on the
    // previous content after a false.
    EXPECT_EQ(manager->GetCurrentGroup()->iNumCameras, 0);
    // A new name makes a new group.
    ASSERT_TRUE(manager->LoadGroup("Data\\Track.cam", "Night", 0.0f));
    // The file's only group element is TV, yet loading it as "Night" succeeds and adds a third
    // group beside "TV" and "Other".
    EXPECT_EQ(manager->GetNumGroups(), 3);
}

// SaveGroup wrote wherever its caller pointed: a group file stays inside its device's
// folder.
TEST_F(GroupFixture, GroupFilesStayInsideTheirDevice) {
    // The group exists and has a camera, so a refusal in the loop can only come from the path.
    ASSERT_TRUE(manager->CreateGroup("TV"));
    manager->NewCamera();
    // The list covers parent steps, absolute paths with and without a device, a drive letter and
    // an empty path. "host:a/../../b.xml" goes down one folder and up two, ending one above the
    // device's folder, so looking only at the start of a path is not enough.
    for (const char* path : {"host:../Cams.xml", "host:/tmp/Cams.xml", "/etc/Cams.xml", "Data\\..\\..\\Cams.xml",
                             "C:\\Cams.xml", "host:a/../../b.xml", ""}) {
        EXPECT_FALSE(manager->SaveGroup(path, "TV", nullptr)) << path;
    }
    // Must be checked before the lookup below, since operator[] would add an entry itself. A
    // refused save leaves not even an empty file.
    EXPECT_TRUE(files.files.empty());
    // With a null name the file is written under DEFAULT_GROUP, although "TV" is the current
    // group.
    EXPECT_TRUE(manager->SaveGroup("host:cams/TV.xml", nullptr, nullptr));
    EXPECT_NE(files.files["host:cams/TV.xml"].find("<DEFAULT_GROUP>"), std::string::npos);
    EXPECT_FALSE(manager->SaveGroup("host:x.xml", "Missing", nullptr));
}

TEST_F(GroupFixture, ApplyPlacesACameraAtTheGroupsFirstCamera) {
    NOX::CCamera* camera = NOX_NEW NOX::CCamera();
    EXPECT_FALSE(manager->Apply("TV", camera));
    ASSERT_TRUE(manager->CreateGroup("TV"));
    // A group without cameras fails just like a missing group: there is no first camera to take a
    // place from.
    EXPECT_FALSE(manager->Apply("TV", camera));
    CCameraItem* item = manager->NewCamera();
    // Apply takes the place from m_vCameraOffset and m_vCameraRotation, the latter in degrees, and
    // writes both into the camera's local matrix.
    item->m_vCameraOffset = GVector3(5.0f, 6.0f, 7.0f);
    item->m_vCameraRotation = GVector3(0.0f, 90.0f, 0.0f);
    EXPECT_TRUE(manager->Apply("TV", camera));
    const GMatrix& m = camera->GetLocalMatrix();
    EXPECT_EQ(m.GetTranslation(), GVector3(5.0f, 6.0f, 7.0f));
    // The absolute value accepts a turn either way: the z axis ends on +x or -x.
    EXPECT_NEAR(std::fabs(m.GetZAxis().x), 1.0f, 1e-5f);  // a quarter turn about y
    // The test made this camera and Apply only borrows it, so the test releases it.
    NOX::Release(camera);
}
