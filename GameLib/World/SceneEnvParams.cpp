/*
 * Gives a track's scene settings their defaults and walks them through an archive. The constructor
 * fills every field, so a setting nobody changes still has a defined value. Serialize visits the
 * fields between SERIALIZE_START and SERIALIZE_END and adds up what each step returns.
 */
#include "GameLib/World/SceneEnvParams.h"

#include "Core/GArchive.h"

namespace NOX {

// The scene and file names start as the text "NULL", not as empty strings, so a test for an unset
// name has to compare with that word. The default sun directions are almost of unit length: 0.01 +
// 0.9801 + 0.01 = 1.0001, the square of about 1.00005.
SceneEnvParams::SceneEnvParams()
    : m_sSceneName("NULL"),
      m_eClimate(WORLD_CLIMATE_NONE),
      m_bWaterMirror(false),
      m_sSkyFilename("NULL"),
      m_sSkyEnvFilename("NULL"),
      m_sDynSpecFilename("NULL"),
      m_fNearPlane(1.0f),
      m_fFarPlane(1000.0f),
      m_fHorizFOV(60.0f),
      m_fSphereClippingTestBias(20.0f),
      m_oBackgroundColor(0, 0, 0, 0),
      m_fSkyYOffset(0.0f),
      m_fSkyYRotation(0.0f),
      m_bFogEnable(false),
      m_fFogStart(100.0f),
      m_fFogEnd(1500.0f),
      m_oFogColor(127, 127, 127, 0),
      m_vStaticSunDirection(0.1f, 0.99f, 0.1f),
      m_oStaticSunColor(0, 0, 0, 0),
      m_oStaticAmbientColor(0, 0, 0, 0),
      m_vDynamicSunDirection(0.1f, 0.99f, 0.1f),
      m_oDynamicSunColor(0, 0, 0, 0),
      m_oDynamicAmbientColor(0, 0, 0, 0),
      m_uiTrackVariant(0),
      m_uiNumTrackVariants(kDefaultTrackVariants) {}

unsigned int SceneEnvParams::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, *this);
    unsigned int total = 0;
    // Outside a walk no field is visited and total stays 0. Within one the order is that of the
    // declarations, so a new field goes in at the same place in both.
    if (archive.IsWalking()) {
        total += archive >> m_sSceneName;
        total += archive.DeserializeEnum(m_eClimate);
        total += archive >> m_bWaterMirror;
        total += archive >> m_sSkyFilename;
        total += archive >> m_sSkyEnvFilename;
        total += archive >> m_sDynSpecFilename;
        total += archive >> m_fNearPlane;
        total += archive >> m_fFarPlane;
        total += archive >> m_fHorizFOV;
        total += archive >> m_fSphereClippingTestBias;
        total += archive >> m_oBackgroundColor;
        total += archive >> m_fSkyYOffset;
        total += archive >> m_fSkyYRotation;
        total += archive >> m_bFogEnable;
        total += archive >> m_fFogStart;
        total += archive >> m_fFogEnd;
        total += archive >> m_oFogColor;
        total += archive >> m_vStaticSunDirection;
        total += archive >> m_oStaticSunColor;
        total += archive >> m_oStaticAmbientColor;
        total += archive >> m_vDynamicSunDirection;
        total += archive >> m_oDynamicSunColor;
        total += archive >> m_oDynamicAmbientColor;
        total += archive >> m_uiTrackVariant;
        total += archive >> m_uiNumTrackVariants;
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
