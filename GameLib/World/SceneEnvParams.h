// A track's scene settings, read from its ".xge" file (docs/formats/scene-settings.md)
// into the race world's static world: the scene's sky and specular models, the camera
// planes, the background colour, the fog, the sun lights and ambient colours of static
// and dynamic objects, the weather, and the layout variant the track import selected.
// Whatever a file leaves out keeps the default its constructor sets.
#pragma once
#include "Core/GColor.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {

class GArchive;

enum WORLD_CLIMATE_STATUS : u32 {
    WORLD_CLIMATE_NONE = 0,  // no "Climate_Type", or a word other than the four below
    WORLD_CLIMATE_SUN = 1,
    WORLD_CLIMATE_CLOUD = 2,
    WORLD_CLIMATE_RAIN = 3,
    WORLD_CLIMATE_WET = 4,
};

struct SceneEnvParams {
    // A track archive holds this many layout variants.
    static constexpr u8 kDefaultTrackVariants = 7;

    SceneEnvParams();

    // The fields in place, in declaration order: the strings' characters are walked,
    // the rest is taken as it is.
    unsigned int Serialize(GArchive& archive);

    GString m_sSceneName;
    WORLD_CLIMATE_STATUS m_eClimate;
    bool m_bWaterMirror;  // read and kept: the climate switches the water mirror on
    GString m_sSkyFilename;
    GString m_sSkyEnvFilename;
    GString m_sDynSpecFilename;
    float m_fNearPlane;
    float m_fFarPlane;
    float m_fHorizFOV;  // degrees
    float m_fSphereClippingTestBias;  // read and kept, used by nothing
    GColor m_oBackgroundColor;
    float m_fSkyYOffset;
    float m_fSkyYRotation;
    bool m_bFogEnable;
    float m_fFogStart;
    float m_fFogEnd;
    GColor m_oFogColor;
    GVector3 m_vStaticSunDirection;  // as read, not normalised
    GColor m_oStaticSunColor;
    GColor m_oStaticAmbientColor;
    GVector3 m_vDynamicSunDirection;
    GColor m_oDynamicSunColor;
    GColor m_oDynamicAmbientColor;
    // Set by the track import from the track's name, not read from the file: the layout
    // raced, and how many the archive holds (the vehicle manager hides the others).
    u8 m_uiTrackVariant;
    u8 m_uiNumTrackVariants;
};

}  // namespace NOX
