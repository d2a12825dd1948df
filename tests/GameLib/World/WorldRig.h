// What the race world's tests share: the classes its archives and sub-worlds need, a
// memory file system that records every name opened, worlds of a few named models
// written as archives by the engine's archive writer, and settings files written by the
// scene-settings writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/ArchiveFileFormat.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/CPVSWorld.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/scenesettings/SceneSettingsWriter.h"

namespace GameWorldTest {

// Every class the race world makes or its archives hold, entered again each time (a
// test that ran an engine may have emptied the registries).
inline void RegisterWorldClasses() {
    NOX::RegisterPlatformClasses();
    NOX::RegisterLightClasses();
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterMeshClasses();
    NOX::RegisterWorldClasses();
    NOX::CMaterialManager::RegisterClasses();
    static NOX::CWIIArchive::Registerer archiveClass;
    NOX::CGameWorld::Register();
    // The after-effect registry the race world asks is made on first use: before any
    // test watches the heaps.
    NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
}

// The registry entry of a world class changed for one scope, then put back.
class WorldClassScope {
public:
    WorldClassScope(u32 classId, NOX::TRegistry<NOX::CWorld>::CreateFunc create) : m_uiId(classId) {
        NOX::TRegistry<NOX::CWorld>* worlds = NOX::TRegistry<NOX::CWorld>::GetInstance();
        m_pSaved = worlds->GetCreateFunc(classId);
        if (create) worlds->Register(classId, create);
        else worlds->Unregister(classId);
    }
    ~WorldClassScope() {
        NOX::TRegistry<NOX::CWorld>* worlds = NOX::TRegistry<NOX::CWorld>::GetInstance();
        if (m_pSaved) worlds->Register(m_uiId, m_pSaved);
        else worlds->Unregister(m_uiId);
    }

private:
    u32 m_uiId;
    NOX::TRegistry<NOX::CWorld>::CreateFunc m_pSaved;
};

// A memory file system that notes each name asked for, found or not.
class RecordingFileSystem : public TestSupport::MemoryFileSystem {
public:
    std::vector<std::string> opened;

    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        if (mode == NOX::GFILEOPENMODE_READ) opened.push_back(name);
        return MemoryFileSystem::fopen(name, mode);
    }
};

// A model named name (no meshes), flagged alpha-blended when alpha.
inline NOX::CModel3d* Model(const char* name, bool alpha = false) {
    NOX::CModel3d* model = NOX_NEW NOX::CModel3d;
    model->SetName(NOX::GString(name));
    if (alpha) model->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    return model;
}

// A world of the class (a plain or a PVS world) holding the opaque and alpha models named.
inline NOX::CWorld* WorldOf(u32 classId, const std::vector<const char*>& opaque,
                            const std::vector<const char*>& alpha = {}) {
    NOX::CWorld* world = classId == NOX::CPVSWorld::kClassId ? NOX::CPVSWorld::Create() : NOX::CGenericWorld::Create();
    world->Initialize();
    world->SetFlags(3);
    for (const char* name : opaque) {
        NOX::CModel3d* model = Model(name);
        world->GetObjects3dManager()->Add(model);
        NOX::Release(model);
    }
    for (const char* name : alpha) {
        NOX::CModel3d* model = Model(name, true);
        world->GetAlphaObjects3dManager()->Add(model);
        NOX::Release(model);
    }
    if (classId == NOX::CPVSWorld::kClassId) static_cast<NOX::CPVSWorld*>(world)->SyncBitArrayAndWorldBSpheres();
    return world;
}

// Writes world as the archive name (its ".bin", ".ptr" and ".res") through the file API,
// then releases it.
inline void WriteArchive(NOX::CWorld* world, const std::string& name) {
    NOX::CWIIArchive writer;
    writer.StartWrite();
    writer.AddRoot(world);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles(NOX::GString(name.c_str())), NOX::ARCHIVE_OK);
    NOX::Release(world);
}

// The settings file of a sunny track with fog from 150 m to 900 m.
inline std::string SunnySettings() {
    SceneSettings::SSceneSettings s;
    s.sceneName = "Test";
    s.climate = "Sun";
    s.fogEnable = true;
    s.fogStart = 150.0f;
    s.fogEnd = 900.0f;
    return SceneSettings::WriteSceneSettings(s);
}

}  // namespace GameWorldTest
