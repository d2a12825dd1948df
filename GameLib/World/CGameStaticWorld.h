// The race world's static track world: a potentially-visible-set world that receives the
// track archive's objects and resources when the track is imported, and keeps the
// track's scene settings (SceneEnvParams), read from the ".xge" file beside the track's
// archive. Made by class id through the world manager; an archive may hold one (its
// image is the PVS world's followed by the settings, docs/formats/worlds.md).
#pragma once
#include "Engine/World/CPVSWorld.h"
#include "GameLib/World/SceneEnvParams.h"

namespace NOX {

class CGameStaticWorld : public CPVSWorld {
public:
    static constexpr u32 kClassId = 0xBABE379Eu;
    // A settings file larger than this, or with more elements than kMaxSettingsElements,
    // is refused unread.
    static constexpr u32 kMaxSettingsBytes = 1u << 20;
    static constexpr u32 kMaxSettingsElements = 4096;

    // The PVS world's defaults and the settings' defaults.
    CGameStaticWorld() {}
    // The settings' strings, then the PVS world.
    ~CGameStaticWorld() override {}

    // The create function of the world registry: a new world, or null without memory.
    static CWorld* Create();
    // Enters the class in the world registry and the serialization registry.
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }
    // Answers 1 and does nothing: the world draws with the race world's cameras, and the
    // PVS world's own initialisation (its private camera) is not run.
    int Initialize() override { return 1; }
    // The PVS world's walk (its sectors, bit sets and spheres checked as that world
    // checks them), then the settings.
    unsigned int Serialize(GArchive& archive) override;

    // Reads the ".xge" file at path into the settings (docs/formats/scene-settings.md):
    // 1 when the file was read and held a "PLX2Plugin" under a "Plugins" element; 0,
    // with nothing changed, for a missing, oversized or malformed file or one without
    // that section. Keys the file leaves out keep their values.
    int ImportSceneEnvParams(const char* path);

    SceneEnvParams& GetSceneEnvParams() { return m_oSceneEnvParams; }
    const SceneEnvParams& GetSceneEnvParams() const { return m_oSceneEnvParams; }

private:
    SceneEnvParams m_oSceneEnvParams;
};

}  // namespace NOX
