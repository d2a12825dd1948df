/*
 * Draws a map window centred on one car, with dots for the vehicles around it. The constructor
 * picks the map by the selected career race and loads its texture, the dot and the map's
 * transform. The first PreDraw with a window measures it, collects the vehicles and builds fixed
 * vertices; later ones call DrawTrkMap. There the projection places the car and the fixed vertices
 * get new texture coordinates, so the map slides under a window that stays still. The destructor
 * gives back what the constructor loaded, found again through the stored name.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

namespace {

const NOX::GColor kWhite(255, 255, 255, 255);
const NOX::GColor kClearWhite(255, 255, 255, 0);
const NOX::GColor kOrange(255, 199, 0, 255);

// The map of the selected career race: its track's model file name, or in a challenge the
// race's own map name or the challenge's suffix. False when there is none or it does not
// fit.
bool RaceMapName(char* out, size_t size) {
    out[0] = '\0';
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    const CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    const CQW_RPG_Race* race = dynasty ? dynasty->GetSelectedRace() : nullptr;
    if (!race) return false;
    const CQW_RPG_Track* track = career->GetTracks()->GetTrack(race->GetTrackId());
    const bool challenge = dynasty->GetSelection().iMode == 1;
    return CQW_ZOGOTrackMapProjection::FormatTextureName(track ? track->szModel : nullptr, challenge,
                                                         race->GetChallengeEventType(), race->GetChallengeMapName(),
                                                         out, size);
}

NOX::CRenderDevice* DeviceOf2dManager() {
    CQW_Z2dManager* manager = CQW_Z2dManager::m_poThis;
    NOX::CEngine* engine = manager ? manager->GetEngine() : nullptr;
    if (engine && engine->GetRenderDevice()) return engine->GetRenderDevice();
    return NOX::g_pFirstHardwareRenderDevice;
}

void BindTexture(NOX::CRenderDevice* fallback, const CQW_ZTexture* texture) {
    NOX::CRenderDevice* hardware = NOX::g_pFirstHardwareRenderDevice ? NOX::g_pFirstHardwareRenderDevice : fallback;
    if (hardware)
        hardware->SetRenderState(NOX::eRSM_TEXTURE,
                                 NOX::RenderStateValue(reinterpret_cast<uintptr_t>(texture->GetPageTexture())));
}

}  // namespace

CQW_ZOGOTrackMap::CQW_ZOGOTrackMap(CQW_ZFlashFile* movie)
    : CQW_ZDrawInterface(kName), m_oSettings(), m_oProjection(m_oSettings.m_mTransform), m_poMapTexture(nullptr),
      m_poDotTexture(nullptr), m_poDevice(nullptr), m_avPositions(), m_aoColours(), m_avTexCoords(), m_avDot(),
      m_iNumVehicles(0), m_poCar(nullptr), m_poLayout(nullptr), m_fBorderX(0.0f), m_fBorderY(0.0f), m_fWidth(0.0f),
      m_fHeight(0.0f), m_fOffsetX(0.0f), m_fOffsetY(0.0f), m_fScale(1.0f), m_fLeft(0.0f), m_fTop(0.0f),
      m_apoVehicles(), m_bCreated(false), m_bLoaded(false), m_szName(), m_poMovie(movie) {
    for (int i = 0; i < 4; ++i) {
        m_aoDotColours[i] = kWhite;
        m_aoHumanDotColours[i] = kOrange;
    }
    m_avDotTexCoords[0] = NOX::GVector2(0.0f, 0.0f);
    m_avDotTexCoords[1] = NOX::GVector2(0.0f, 1.0f);
    m_avDotTexCoords[2] = NOX::GVector2(1.0f, 0.0f);
    m_avDotTexCoords[3] = NOX::GVector2(1.0f, 1.0f);

    // A name cut to fit could be another track's map: such a race shows none.
    m_bLoaded = RaceMapName(m_szName, sizeof m_szName);
    CQW_ZTextureMng* textures = m_poMovie ? m_poMovie->GetTextureMng() : nullptr;
    if (m_bLoaded && textures) {
        // The map library, its texture and the settings file all share m_szName; the libraries are
        // loaded first, then the textures are asked for by the hash of their names.
        const std::string library = std::string(m_szName) + ".lib";
        textures->LoadLibrary(library.c_str(), true);
        textures->LoadLibrary(kDotLibrary, true);
    }
    m_poDevice = DeviceOf2dManager();
    if (m_bLoaded && textures) {
        m_poMapTexture = textures->LoadTexture(static_cast<s32>(QBID(m_szName)));
        m_poDotTexture = textures->LoadTexture(static_cast<s32>(QBID(kDotTexture)));
    }
    if (m_bLoaded) {
        char path[sizeof "Data\\Maps\\" + kNameSize + sizeof ".map"];
        // An error gives a negative count and a cut path one at or above the size; neither is
        // opened, and the settings keep their defaults.
        const int n = std::snprintf(path, sizeof path, kSettingsFormat, m_szName);
        if (n > 0 && static_cast<size_t>(n) < sizeof path) m_oSettings.ReadSettings(path);
    }
    // The projection was first built from the default transform, before the file was read, so it
    // is built again from whatever the settings now hold.
    m_oProjection = CQW_ZOGOTrackMapProjection(m_oSettings.m_mTransform);
}

CQW_ZOGOTrackMap::~CQW_ZOGOTrackMap() {
    // The hooks are cleared only if the object still calls this widget: left alone they would
    // point to a destroyed object, while a newer owner's hooks must stay.
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
    CQW_ZTextureMng* textures = m_poMovie ? m_poMovie->GetTextureMng() : nullptr;
    // Matches the constructor, which loads no textures without a map name or a texture manager.
    // Textures go before the libraries, the reverse of loading.
    if (!textures || !m_bLoaded) return;
    if (m_poMapTexture) textures->UnloadTexture(m_poMapTexture);
    if (m_poDotTexture) textures->UnloadTexture(m_poDotTexture);
    const std::string library = std::string(m_szName) + ".lib";
    textures->UnloadLibrary(library.c_str());
    textures->UnloadLibrary(kDotLibrary);
}

void CQW_ZOGOTrackMap::SetInfo(CQW_BaseVehicle* car, CQW_Layout* view) {
    m_poCar = car;
    m_poLayout = view;
}

void CQW_ZOGOTrackMap::Init() {
    CQW_ZCallbackInterface::Init();
    m_oProjection.m_vHeading = NOX::GVector3(0.0f, 1.0f, 0.0f);
}

CQW_ZPlacedObj* CQW_ZOGOTrackMap::Window() const { return m_poObj ? m_poObj->GetFirstChild() : nullptr; }

// The first call with a window only hides and measures it and draws no map; drawing starts with
// the next call. A missing window is simply looked for again next time.
bool CQW_ZOGOTrackMap::PreDraw(float) {
    CQW_ZPlacedObj* window = Window();
    if (!window) return false;
    if (!m_bCreated) {
        window->SetVisible(false);
        CQW_ZCharacter* character = window->GetCharacter();
        // The type test makes the cast valid. With any other character the width and height stay 0
        // and the map has no area.
        if (character && character->GetType() == CQW_ZCharacter::eTYPE_SHAPE) {
            const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(character);
            m_fLeft = shape->GetLeft();
            m_fTop = shape->GetTop();
            m_fWidth = shape->GetRight() - shape->GetLeft();
            m_fHeight = shape->GetBottom() - shape->GetTop();
        }
        m_fScale = 1.0f;
        m_fOffsetX = m_fOffsetY = 0.0f;
        m_iNumVehicles = 0;
        CAbsRace* race = CQW_RaceView::s_poRace;
        if (CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr) {
            const int total = vehicles->GetNumTotalVehicles();
            // Held to kMaxVehicles for the pointer table. The physics pointers are read once and
            // used in each later draw, so the vehicles have to outlive the drawing; empty slots
            // are stored as null and skipped there.
            m_iNumVehicles = total < kMaxVehicles ? total : kMaxVehicles;
            for (int i = 0; i < m_iNumVehicles; ++i) {
                CQW_BaseVehicle* vehicle = vehicles->GetVehicle(i);
                m_apoVehicles[i] = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
            }
        }
        m_fBorderX = m_fBorderY = kBorder;
        CreateTrackMap();
        m_bCreated = true;
        return false;
    }
    if (window->IsVisible()) window->SetVisible(false);
    DrawTrkMap();
    return false;
}

// Vertices 0 to 9 run round the border, outer corner and inner corner by turns, with 8 and 9
// repeating 0 and 1 to close the ring; 9 to 12 are the inner rectangle. At 100 by 80 with a border
// of 10, vertex 1 is (90, 10) and vertex 7 is (10, 10). Both strips are drawn from this one table,
// so its order must not change.
void CQW_ZOGOTrackMap::CreateTrackMap() {
    const float w = m_fWidth, h = m_fHeight, bx = m_fBorderX, by = m_fBorderY;
    const float corners[kMapVertices][2] = {{0, 0},          {w - bx, by}, {w, 0},           {w - bx, h - by}, {w, h},
                                            {bx, h - by},    {0, h},       {bx, by},         {0, 0},           {w - bx, by},
                                            {bx, by},        {w - bx, h - by}, {bx, h - by}};
    for (int i = 0; i < kMapVertices; ++i) {
        m_avPositions[i] = NOX::GVector2(m_fScale * corners[i][0] + m_fOffsetX, m_fScale * corners[i][1] + m_fOffsetY);
        // The ring's outer corners (the even ones up to 8) are clear, so the map fades out
        // toward the window's edge.
        m_aoColours[i] = i < 9 && i % 2 == 0 ? kClearWhite : kWhite;
        m_avTexCoords[i] = NOX::GVector2(0.0f, 0.0f);
    }
}

// The offset is stored in the car's own axes, so it is turned by the car's rotation before it is
// taken from the centre; unturned, the point would drift off as the car changes heading.
NOX::GVector3 CQW_ZOGOTrackMap::WorldPosition(const CQW_PhysicsComponent& physics) {
    NOX::GVector3 offset;
    physics.RotateVector(offset, physics.m_vCGOffset);
    return physics.GetCM() - offset;
}

// The corners are listed in the same order as m_avDotTexCoords, left side first and then the
// right, which makes a strip of two triangles. The dot texture and the world transform have to be
// set already, as DrawTrkMap does.
void CQW_ZOGOTrackMap::DrawDot(float x, float y, const NOX::GColor* colours) {
    const float d = kDotHalfSize;
    m_avDot[0] = NOX::GVector2(x - d, y - d);
    m_avDot[1] = NOX::GVector2(x - d, y + d);
    m_avDot[2] = NOX::GVector2(x + d, y - d);
    m_avDot[3] = NOX::GVector2(x + d, y + d);
    m_poDevice->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, m_avDot, m_avDotTexCoords, colours, 4, 2,
                                       kWhite, NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREADDRESS_CLAMP,
                                       NOX::eTEXTUREADDRESS_CLAMP);
}

void CQW_ZOGOTrackMap::DrawTrkMap() {
    CQW_PhysicsComponent* human = m_poCar ? m_poCar->GetPhysicsComponent() : nullptr;
    // Without its map or its dot (no library, a name too long) there is nothing to show.
    if (!human || !m_poObj || !m_poDevice || !m_poMapTexture || !m_poDotTexture) return;
    const NOX::GVector3 position = WorldPosition(*human);
    // A transform that gives the car no place on the map (w' = 0, no ground-plane image
    // of the x axis) skips the frame rather than sending infinities to the device.
    if (!m_oProjection.PlaceCar(position, human->m_aAxis[2])) return;

    // Vertices are measured from the window's middle, where the car stands: a width of 100 gives x
    // from -50 to 50. This needs PlaceCar to have succeeded for the frame.
    const float halfW = m_fWidth * 0.5f, halfH = m_fHeight * 0.5f;
    for (int i = 0; i < kMapVertices; ++i)
        m_oProjection.TexCoord(m_avPositions[i].x - halfW, m_avPositions[i].y - halfH, &m_avTexCoords[i].x,
                               &m_avTexCoords[i].y);

    BindTexture(m_poDevice, m_poMapTexture);
    // The vertices are in the movie object's own coordinates, so its 2D matrix is handed over as
    // the world transform. The copy takes sizeof world.m bytes, so both matrices need the same
    // layout.
    const NOX::GMatrix2D& placed = m_poObj->GetTransformRec();
    NOX::GMatrix world;
    std::memcpy(world.m, placed.m, sizeof world.m);
    m_poDevice->SetTransform(NOX::eTRANSFORM_WORLD, world);
    m_poDevice->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, m_avPositions, m_avTexCoords, m_aoColours,
                                       kRingVertices, kRingVertices - 2, kWhite, NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREADDRESS_CLAMP, NOX::eTEXTUREADDRESS_CLAMP);
    // The inner strip starts on the ring's last vertex, which both strips share.
    const int inner = kRingVertices - 1;
    m_poDevice->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, &m_avPositions[inner], &m_avTexCoords[inner],
                                       &m_aoColours[inner], kInnerVertices, kInnerVertices - 2, kWhite,
                                       NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREADDRESS_CLAMP, NOX::eTEXTUREADDRESS_CLAMP);

    // The dots follow the map in drawing order and so lie over it; the transform set for the map
    // serves them too.
    BindTexture(m_poDevice, m_poDotTexture);
    const float cx = m_fLeft + halfW, cy = m_fTop + halfH;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CQW_PhysicsComponent* car = m_apoVehicles[i];
        if (!car || car == human) continue;
        // A hidden opponent, and a ghost not shown, leave no dot.
        if (car->CheckFlags(CVehicle::eFlag_Hidden)) continue;
        if (car->CheckFlags(CVehicle::eFlag_Ghost) && !car->IsEnabled()) continue;
        float ox = 0.0f, oy = 0.0f;
        // Offsets are taken from the human car's position; a false result means no place for this
        // dot, and the car is skipped.
        if (!m_oProjection.DotOffset(WorldPosition(*car) - position, m_fWidth, m_fHeight, &ox, &oy)) continue;
        DrawDot((cx + ox) * m_fScale + m_fOffsetX, (cy + oy) * m_fScale + m_fOffsetY, m_aoDotColours);
    }
    // The human car's dot last, over the others.
    DrawDot(cx * m_fScale + m_fOffsetX, cy * m_fScale + m_fOffsetY, m_aoHumanDotColours);
}
