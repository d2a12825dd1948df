// The head-up display's rotating track map ("MOV_map"): the track's map picture seen
// through the window that is the object's first child, turned and scrolled so that the
// human car sits at the window's centre pointing up, faded out over a 20-unit border, with
// a white dot for every other car inside the window and an orange one for the human car.
// The picture and the dot come from the graphics libraries "<map>.lib" and "MapDot.lib",
// the world-to-texel transform from "Data\Maps\<map>.map"; <map> is the career race's
// track model (or its challenge map), see CQW_ZOGOTrackMapProjection.
#pragma once
#include <cstddef>

#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "CurveLib/CQW_TrackMap.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMapProjection.h"
#include "QuibPlayer/Views/CQW_ZDrawInterface.h"

namespace NOX {
class CRenderDevice;
}
class CQW_BaseVehicle;
class CQW_Layout;
class CQW_PhysicsComponent;
class CQW_ZFlashFile;
class CQW_ZTexture;

class CQW_ZOGOTrackMap : public CQW_ZDrawInterface {
public:
    static constexpr const char* kName = "MOV_map";
    static constexpr const char* kDotLibrary = "MapDot.lib";
    static constexpr const char* kDotTexture = "MapDot";
    static constexpr const char* kSettingsFormat = "Data\\Maps\\%s.map";
    // A map's name: at most 64 characters.
    static constexpr size_t kNameSize = 65;
    static constexpr int kMaxVehicles = 10;
    static constexpr int kRingVertices = 10;
    static constexpr int kInnerVertices = 4;
    static constexpr int kMapVertices = 13;  // the ring's last vertex starts the inner strip
    static constexpr float kBorder = 20.0f;
    static constexpr float kDotHalfSize = 8.0f;

    // Loads both libraries and textures into the movie's texture manager and reads the map
    // settings. A race whose map name does not fit loads nothing and draws nothing.
    explicit CQW_ZOGOTrackMap(CQW_ZFlashFile* movie);
    // Unloads what the constructor loaded.
    ~CQW_ZOGOTrackMap();

    void SetInfo(CQW_BaseVehicle* car, CQW_Layout* view);
    void Init() override;
    // The first call builds the geometry, later ones draw the map. The bound object's own
    // drawing is never wanted: false.
    bool PreDraw(float dt) override;
    void PostDraw(float) override {}

    void CreateTrackMap();
    void DrawTrkMap();

    const char* GetMapName() const { return m_szName; }
    const CQW_TrackMap& GetSettings() const { return m_oSettings; }
    CQW_ZTexture* GetMapTexture() const { return m_poMapTexture; }
    CQW_ZTexture* GetDotTexture() const { return m_poDotTexture; }
    bool IsCreated() const { return m_bCreated; }
    int GetNumVehicles() const { return m_iNumVehicles; }
    float GetWindowWidth() const { return m_fWidth; }
    float GetWindowHeight() const { return m_fHeight; }
    const NOX::GVector2* GetPositions() const { return m_avPositions; }
    const NOX::GVector2* GetTexCoords() const { return m_avTexCoords; }
    const NOX::GVector3& GetHeading() const { return m_oProjection.m_vHeading; }

private:
    // The world position the map follows (the body's centre of mass less its rotated
    // centre offset).
    static NOX::GVector3 WorldPosition(const CQW_PhysicsComponent& physics);
    CQW_ZPlacedObj* Window() const;
    void DrawDot(float x, float y, const NOX::GColor* colours);

    CQW_TrackMap m_oSettings;
    CQW_ZOGOTrackMapProjection m_oProjection;
    CQW_ZTexture* m_poMapTexture;
    CQW_ZTexture* m_poDotTexture;
    NOX::CRenderDevice* m_poDevice;
    NOX::GVector2 m_avPositions[kMapVertices];
    NOX::GColor m_aoColours[kMapVertices];
    NOX::GVector2 m_avTexCoords[kMapVertices];
    NOX::GColor m_aoDotColours[4];
    NOX::GColor m_aoHumanDotColours[4];
    NOX::GVector2 m_avDotTexCoords[4];
    NOX::GVector2 m_avDot[4];
    int m_iNumVehicles;
    CQW_BaseVehicle* m_poCar;
    CQW_Layout* m_poLayout;
    float m_fBorderX, m_fBorderY;
    float m_fWidth, m_fHeight;
    float m_fOffsetX, m_fOffsetY;
    float m_fScale;
    float m_fLeft, m_fTop;
    CQW_PhysicsComponent* m_apoVehicles[kMaxVehicles];
    bool m_bCreated;
    bool m_bLoaded;  // the name fitted: libraries, textures and settings were asked for
    char m_szName[kNameSize];
    CQW_ZFlashFile* m_poMovie;
};
