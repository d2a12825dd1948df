// The race's track: the track description record, the track world and its glows, the
// scene file with the collision map and the computer drivers' spline, the movable
// objects, the cars, the race cameras' settings, the starting grid's curve, and the
// race world's set-up.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "Core/CLog.h"
#include "Core/GString.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "IOLib/CRWStruct.h"

namespace {

constexpr int kPathSize = CRace::kPathSize;

const CRWStruct::SField kDescriptionFields[] = {
    {"szMap", CRWStruct::eKind_String, offsetof(CRace::STrackDescription, szMap), nullptr, kPathSize},
    {"szEnvSoundScript", CRWStruct::eKind_String, offsetof(CRace::STrackDescription, szEnvSoundScript), nullptr,
     kPathSize},
    {"iAmbienceSong", CRWStruct::eKind_Int, offsetof(CRace::STrackDescription, iAmbienceSong), nullptr, 1},
    {"szGridSpline", CRWStruct::eKind_String, offsetof(CRace::STrackDescription, szGridSpline), nullptr, kPathSize},
};
const CRWStruct::SStruct kDescription = {sizeof(CRace::STrackDescription), 4, kDescriptionFields};

// "folder\value" into out; a value that is empty or a path that does not fit leaves out
// empty (the file counts as missing rather than as a cut name).
void JoinToFolder(char* out, const char* folder, const char* value) {
    out[0] = '\0';
    if (!value[0]) return;
    if (std::snprintf(out, kPathSize, "%s\\%s", folder, value) >= kPathSize) out[0] = '\0';
}

}  // namespace

bool CRace::ReadTrackDescription(const char* file, STrackDescription& out) {
    std::memset(&out, 0, sizeof out);
    out.iAmbienceSong = -1;
    CRWStruct reader;
    const int handle = file ? reader.OpenRead(file, false) : -1;
    const bool read = handle >= 0 && reader.Read(handle, &out, &kDescription);
    if (handle >= 0) reader.Close(handle);
    out.szMap[kPathSize - 1] = out.szEnvSoundScript[kPathSize - 1] = out.szGridSpline[kPathSize - 1] = '\0';
    return read && out.szMap[0] != '\0';
}

bool CRace::ReadTrackScene(const char* map, STrackFiles& out) {
    std::memset(&out, 0, sizeof out);
    char drive[kPathDriveSize] = {0}, dir[kPathPartSize] = {0}, name[kPathPartSize] = {0};
    if (!map || !SplitPath(map, drive, sizeof drive, dir, sizeof dir, name, sizeof name, nullptr, 0) || !name[0])
        return false;
    // The track folder is the map's drive and folder without the trailing separator.
    if (std::snprintf(out.szFolder, sizeof out.szFolder, "%s%s", drive, dir) >= kPathSize) {
        out.szFolder[0] = '\0';
        return false;
    }
    const size_t length = std::strlen(out.szFolder);
    if (length > 0 && (out.szFolder[length - 1] == '\\' || out.szFolder[length - 1] == '/'))
        out.szFolder[length - 1] = '\0';
    // The scene file is the map with the extension "scn".
    char scene[kPathPartSize + 8];
    std::snprintf(scene, sizeof scene, "%s.scn", name);
    JoinToFolder(out.szScene, out.szFolder, scene);
    if (!out.szScene[0]) return true;
    CQW_IniFile ini;
    char adjacency[kPathSize] = {0}, spline[kPathSize] = {0};
    if (ini.Read(out.szScene)) {
        ini.GetString(kSceneSection, "AdjFile", adjacency, sizeof adjacency, "");
        ini.GetString(kSceneSection, "SplFile", spline, sizeof spline, "");
    }
    JoinToFolder(out.szAdjacency, out.szFolder, adjacency);
    JoinToFolder(out.szSpline, out.szFolder, spline);
    return true;
}

bool CRace::LoadGridSpline(const char* path) {
    if (!path[0]) return false;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    const bool opened = file->Open(path, "r");
    if (opened) {
        delete m_poGridSpline;
        m_poGridSpline = new CQW_HermiteCurveGraph();
        m_poGridSpline->LoadFromFile(file);
        file->Close();
    }
    file->Release();
    return opened;
}

bool CRace::Load() {
    if (!IsCreated() || m_bLoaded) {
        NOX::CLog::OnConsole("CRace: Load needs a race created and not yet loaded\n");
        return false;
    }
    if (!ReadTrackDescription(m_poSettings->m_szTrackFile, m_oTrack)) {
        NOX::CLog::OnConsole("CRace: the track description \"%s\" cannot be read or names no map\n",
                             m_poSettings->m_szTrackFile);
        return false;
    }
    const char* map = m_oTrack.szMap;
    if (m_poWorld->ImportTrack(map, true) != 1) NOX::CLog::OnConsole("CRace: the track \"%s\" cannot be imported\n", map);
    if (CQW_GlowManager* glows = m_poWorld->GetGlowManager()) {
        NOX::GString suffix;
        glows->Read(map, nullptr, m_poWorld, suffix);
    }

    // The collision map and the drivers' spline; a missing name fails in its owner.
    ReadTrackScene(map, m_oFiles);
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    CQW_AIManager* ai = vm.GetAIManager();
    CQW_GraphicsManager* graphics = vm.GetGraphicsManager();
    vm.GetObstacleManager()->SetTrackName(m_oFiles.szAdjacency);
    if (ai->LoadSpline(m_oFiles.szSpline) != 1 || ai->LoadSplineSamples(m_oFiles.szSpline) != 1)
        NOX::CLog::OnConsole("CRace: the spline \"%s\" or its samples cannot be loaded\n", m_oFiles.szSpline);
    graphics->SetSpline(ai->GetSplineInfo(), ai->GetNumSplineInfo());
    // A challenge that keeps the car near the guide line shows the line.
    if (m_poSettings->m_bChallenge && m_poSettings->m_bSplineDistanceChallenge)
        graphics->CreateDrawSpline(false, 0.0f, 0.0f, nullptr);
    // The drivers' speed profiles are named after the track's map: "AIData\<map>.vel" and
    // "AIData\<map>_<car>.vel" in its folder, read when the AI manager starts.
    ai->SetSpeedFilePath(map);
    for (int k = 0; k < vm.GetNumTotalVehicles(); ++k) {
        if (CQW_PlayComponent* play = vm.GetVehicle(k)->GetPlayComponent()) play->m_iNbLaps = m_poSettings->m_iNumLaps;
    }
    // The HOME button stays answered through the long load.
    NOX::CWIIHomeMenu::UpdateHomeMenu();

    // The movable objects of the track, then the cars.
    graphics->SetMobObjMngr(vm.GetMobObjMngr());
    graphics->LoadRigidBody("MO_Cone", 0);
    graphics->LoadRigidBody("MO_Box", 1);
    graphics->LoadRigidBody("MO_Barrier", 1);
    vm.GetMobObjMngr()->Initialize();
    vm.HideUnusedObject();
    // A race of computer cars only (the attract race) is heard as if car 0 were a player's.
    CQW_SoundComponent::s_bForceOneHumanInAttract = m_iNumHumans == 0;
    vm.LoadVehicles(m_poSettings->m_apVehicleCfg, m_oTrack.szEnvSoundScript);
    NOX::CWIIHomeMenu::UpdateHomeMenu();

    // The race cameras' settings for the car the (first) player drives, named as its
    // graphics took it (its configuration's name when its model did not load).
    const CAbsVehicleData* human = GetHumanVData(0);
    const int named = human ? human->m_iIndex : 0;
    const CQW_GraphicsComponent* looks = vm.GetVehicle(named)->GetGraphicsComponent();
    const CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[named];
    const char* carName = looks && looks->GetCarName()[0] ? looks->GetCarName() : cfg ? cfg->m_szCarName : "";
    CCameraItem::InitInfos(m_iNumHumans > 1 ? kCamerasSplit : kCameras, carName);
    NOX::CWIIHomeMenu::UpdateHomeMenu();
    CQW_SoundManager::GetManager();

    // A grid curve that does not open leaves the one there was (or none).
    if (m_oTrack.szGridSpline[0] && !LoadGridSpline(m_oTrack.szGridSpline))
        NOX::CLog::OnConsole("CRace: the grid curve \"%s\" cannot be opened\n", m_oTrack.szGridSpline);

    m_bLoaded = true;
    m_poWorld->SetUpWorld();
    KeepGameOptions();
    return true;
}
