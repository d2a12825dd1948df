/*
 * Turns the water state of the wheels into the size and opacity of one wave model per side.
 * SetState gathers the contact times, and Update picks a side for UpdateSide, which combines them
 * with the car's speed, two envelope filters and the camera's angle. The result goes into the
 * material's alpha and the model's local matrix. Init has to run first, because later frames build
 * on the position and texture shift it records.
 */
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"

#include <cmath>
#include <cstdlib>

#include "CameraLib/CCameraItem.h"
#include "Core/GMatrix.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GVector3;

namespace {

// The alpha filter climbs fast and drops the peak hard: the spray appears and vanishes
// with the water.
constexpr float kAlphaClimb = 180.0f;
constexpr float kAlphaFall = 2000.0f;
// The texture's scroll factor while the spray shows.
constexpr float kWaterScroll = 10.0f;
constexpr float kFadeTime = 0.2f;      // a side out of the water fades over this
constexpr float kSpeedShare = 0.7f;    // of the car's speed that sizes the wave
constexpr float kMaxWaveSpeed = 40.0f;
constexpr float kFullWaveSpeed = 14.0f;  // the wave's size and opacity at this speed
constexpr float kFullWaveSize = 30.0f;
constexpr float kFullWaveAlpha = 100.0f;
constexpr float kMaxWaveSize = 60.0f;
// The horizontal cosines between the camera and the car within which the camera, looking
// along the car, sees a side's wave edge on and it is faded.
constexpr float kEdgeOnLow = 0.843f;
constexpr float kEdgeOnHigh = 0.997f;
constexpr float kFadeLow = 0.88f;
constexpr float kFadeHigh = 0.96f;
// Equals both 0.88 - 0.843 and 0.997 - 0.96, so the factor reaches 1 exactly at the outer cosines
// without a jump. Change these constants together.
constexpr float kFadeWidth = 0.037f;

NOX::CMaterial* FirstMaterial(NOX::CModel3d* model) {
    const NOX::CObject3d::MeshArray* meshes = model ? model->GetMeshArray() : nullptr;
    for (unsigned long i = 0; meshes && i < meshes->size(); ++i)
        if ((*meshes)[i] && (*meshes)[i]->GetMaterial()) return (*meshes)[i]->GetMaterial();
    return nullptr;
}

// The class id check is what makes the static cast valid; another material class gives null and
// its texture shift is left alone.
NOX::CWIIGenericMaterial* AsGeneric(NOX::CMaterial* material) {
    return material && material->GetClassId() == NOX::CWIIGenericMaterial::kClassId
               ? static_cast<NOX::CWIIGenericMaterial*>(material)
               : nullptr;
}

}  // namespace

// The height filters keep these rates; Init replaces them for the alpha filters only.
CQW_HeighFilter::CQW_HeighFilter()
    : m_fMaxHeigh(0.0f),
      m_fCurrHeigh(0.0f),
      m_fFallSpeed(0.0f),
      m_fIncrementSpeed(180.0f),
      m_fMaxFallSpeed(140.0f),
      m_fFallAcceleration(140.0f) {}

// With a peak of 90 and steps of 0.1, the height climbs 18 a step and arrives after five. The next
// step drops nothing but sets the fall speed to 14, and the one after drops 1.4.
void CQW_HeighFilter::Update(float dt) {
    if (m_fCurrHeigh < m_fMaxHeigh) {
        m_fCurrHeigh += m_fIncrementSpeed * dt;
        if (m_fCurrHeigh > m_fMaxHeigh) m_fCurrHeigh = m_fMaxHeigh;
        m_fFallSpeed = 0.0f;
        return;
    }
    m_fMaxHeigh -= m_fFallSpeed * dt;
    if (m_fMaxHeigh < 0.0f) m_fMaxHeigh = 0.0f;
    // Height and peak fall together, so a higher peak set later puts the filter back into its
    // climb.
    m_fCurrHeigh = m_fMaxHeigh;
    m_fFallSpeed += m_fFallAcceleration * dt;
    if (m_fFallSpeed > m_fMaxFallSpeed) m_fFallSpeed = m_fMaxFallSpeed;
}

CQW_SprinklingOfWater::CQW_SprinklingOfWater(CQW_GraphicsComponent* owner)
    : m_apWave(),
      m_apWaveMaterial(),
      m_afUVShiftSecond(),
      m_afUVShiftFirst(),
      m_avWavePos{GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f)},
      m_poOwner(owner),
      m_aoWheel(),
      m_iFrameCounter(std::rand() % 2),
      m_bHidden(false) {}

void CQW_SprinklingOfWater::Init(NOX::CModel3d* left, NOX::CModel3d* right, CQW_AnimPlayer*, CQW_AnimPlayer*,
                                 CQW_GraphicsComponent* owner) {
    m_apWave[0] = left;
    m_apWave[1] = right;
    m_poOwner = owner;
    for (int side = 0; side < kSides; ++side) {
        m_aoAlphaFilter[side].SetIncrementSpeed(kAlphaClimb);
        m_aoAlphaFilter[side].SetMaxFallSpeed(kAlphaFall);
        m_aoAlphaFilter[side].SetFallAcceleration(kAlphaFall);
        // UpdateSide rebuilds the whole matrix, so the loaded position must be kept here or the
        // wave would move to the origin.
        m_avWavePos[side] = m_apWave[side] ? m_apWave[side]->GetLocalMatrix().GetTranslation() : GVector3(0, 0, 0);
        m_apWaveMaterial[side] = FirstMaterial(m_apWave[side]);
        if (NOX::CWIIGenericMaterial* generic = AsGeneric(m_apWaveMaterial[side]))
            generic->GetUVShift(m_afUVShiftFirst[side], m_afUVShiftSecond[side], 0);
    }
}

// The step that brings a new state is not itself counted: the time starts at 0 and grows from the
// next report.
void CQW_SprinklingOfWater::SetState(int wheel, EQW_WaterWheelStatus state, float frameTime) {
    if (wheel < 0 || wheel >= kWheels) return;
    CQW_SprinklingOfWaterWheel& w = m_aoWheel[wheel];
    if (w.eState == state) {
        w.fTime += frameTime;
    } else {
        w.eState = state;
        w.fTime = 0.0f;
    }
}

EQW_WaterWheelStatus CQW_SprinklingOfWater::GetWheelState(int side, float& time) const {
    time = 0.0f;
    if (side != 0 && side != 1) return eQW_WaterNone;
    const CQW_SprinklingOfWaterWheel& front = m_aoWheel[side];
    const CQW_SprinklingOfWaterWheel& rear = m_aoWheel[side + 2];
    // Leaving outranks being in water: with the front wheel in and the rear wheel out for 0.1
    // seconds, the side reads as left with time 0.1 and its wave is already fading.
    static const EQW_WaterWheelStatus kOrder[] = {eQW_WaterLeftToo, eQW_WaterLeft, eQW_WaterIn, eQW_WaterAquaplane};
    for (EQW_WaterWheelStatus state : kOrder) {
        const bool inFront = front.eState == state;
        const bool inRear = rear.eState == state;
        if (!inFront && !inRear) continue;
        if (inFront) time = front.fTime;
        if (inRear && rear.fTime > time) time = rear.fTime;
        return state;
    }
    return eQW_WaterNone;
}

float CQW_SprinklingOfWater::GetWheelSpeed(int side) const {
    const CQW_PhysicsComponent* physics = m_poOwner ? m_poOwner->GetPhysicsComponent() : nullptr;
    if (!physics || (side != 0 && side != 1)) return 0.0f;
    // A sum, not an average: two wheels at 10 give 20, which UpdateSide uses as the height peak.
    return physics->GetWheel(side).m_vPointVelocity.Length() + physics->GetWheel(side + 2).m_vPointVelocity.Length();
}

// Scales the shift recorded by Init, not the current one, so calling it every frame does not
// compound.
void CQW_SprinklingOfWater::SetWaterSpeed(int side, float factor) {
    if (NOX::CWIIGenericMaterial* generic = AsGeneric(m_apWaveMaterial[side]))
        generic->SetUVShift(factor * m_afUVShiftFirst[side], factor * m_afUVShiftSecond[side], 0);
}

void CQW_SprinklingOfWater::SetWaterAlpha(int side, unsigned int alpha) {
    NOX::CMaterial* material = m_apWaveMaterial[side];
    if (!material) return;
    NOX::GColor ambient = material->GetAmbient(0);
    NOX::GColor diffuse = material->GetDiffuse(0);
    // The cast keeps only the low eight bits, so callers must pass at most 255. UpdateSide does,
    // by capping the alpha before filtering it.
    ambient.a = diffuse.a = static_cast<unsigned char>(alpha);
    material->SetAmbient(ambient, 0);
    material->SetDiffuse(diffuse, 0);
}

void CQW_SprinklingOfWater::Update(float dt, bool hideEffects) {
    ++m_iFrameCounter;
    // An odd counter picks side 0. Each side runs every second frame, and the doubled step keeps
    // its filters in real time.
    UpdateSide((m_iFrameCounter & 1) ? 0 : 1, 2.0f * dt, hideEffects);
}

float CQW_SprinklingOfWater::CameraFactor(int side) const {
    CQW_CameraComponent* camera = m_poOwner ? m_poOwner->GetCameraComponent() : nullptr;
    CCameraItem* item = camera ? camera->GetCameraItem() : nullptr;
    // A factor of 0 does not hide the wave: UpdateSide still keeps 70 % of its alpha.
    if (!item) return 0.0f;
    const GVector3 look = item->GetCamBehavData()->GetCameraDirection();
    const GVector3 car = camera->GetDirection();
    const GVector3 across = camera->GetSide();
    const float look2 = look.x * look.x + look.z * look.z;
    const float car2 = car.x * car.x + car.z * car.z;
    // A vector with almost no horizontal part has no usable angle, and dividing by its length
    // would blow up.
    if (look2 <= 0.000001f || car2 <= 0.000001f) return 1.0f;
    const float sideDot = look.x * across.x + look.z * across.z;
    // The sign of the look direction across the car picks the one side that may be faded; the
    // other stays at 1.
    if (side == 1 ? sideDot <= 0.0f : sideDot > 0.0f) return 1.0f;
    const float cosine = (look.x * car.x + look.z * car.z) / std::sqrt(look2 * car2);
    if (cosine <= kEdgeOnLow || cosine >= kEdgeOnHigh) return 1.0f;
    // A cosine of 0.8615 gives 0.0185 / 0.037 = 0.5, which UpdateSide turns into 85 % of the
    // alpha.
    if (cosine < kFadeLow) return (kFadeLow - cosine) / kFadeWidth;
    if (cosine > kFadeHigh) return (cosine - kFadeHigh) / kFadeWidth;
    return 0.0f;
}

void CQW_SprinklingOfWater::UpdateSide(int side, float dt, bool) {
    if (side != 0 && side != 1) return;
    SetWaterSpeed(side, kWaterScroll);
    float time = 0.0f;
    const EQW_WaterWheelStatus state = GetWheelState(side, time);
    float k = 1.0f;
    if (state == eQW_WaterLeft || state == eQW_WaterLeftToo) {
        // Scales the speed used below: 0.05 seconds after leaving, k is 0.75, and from 0.2 seconds
        // on it is 0.
        k = (kFadeTime - time) / kFadeTime;
        if (k <= 0.0f) k = 0.0f;
    } else if (state == eQW_WaterIn || state == eQW_WaterAquaplane) {
        // The peak is raised only during contact; afterwards the filter lets the height fall by
        // itself.
        m_aoHeightFilter[side].SetMaxHeigh(GetWheelSpeed(side));
    }
    m_aoHeightFilter[side].Update(dt);
    m_aoAlphaFilter[side].Update(dt);
    float h = m_aoHeightFilter[side].GetCurrHeigh();

    const CQW_PhysicsComponent* physics = m_poOwner ? m_poOwner->GetPhysicsComponent() : nullptr;
    float v = physics ? kSpeedShare * k * physics->GetSpeed() : 0.0f;
    if (v > kMaxWaveSpeed) v = kMaxWaveSpeed;
    // Axis 2 is the car's forward direction. In reverse, z and a stay 0, so the alpha fades out
    // even if the height filter still gives the wave a size.
    const bool reversing = physics && physics->m_aAxis[2].Dot(physics->m_vVelocity) < 0.0f;
    float z = 0.0f;
    float a = 0.0f;
    if (!reversing) {
        // The two branches meet at speed 14 with size 30 and opacity 100. A speed of 7 gives 15
        // and 50; 27 is halfway to 40 and gives 35 and 130.
        if (v > kFullWaveSpeed) {
            const float over = (v - kFullWaveSpeed) / (kMaxWaveSpeed - kFullWaveSpeed);
            z = kFullWaveSize + over * 10.0f;
            a = kFullWaveAlpha + over * 60.0f;
        } else {
            z = v / kFullWaveSpeed * kFullWaveSize;
            a = v / kFullWaveSpeed * kFullWaveAlpha;
        }
    }
    unsigned int alpha = static_cast<unsigned int>(a);
    if (h > 0.0f) {
        // The least height grows from 0 to 30 as the speed goes from 0 to 2, so a slow car does
        // not show a full wave at once.
        const float least = kFullWaveSize * (v < 2.0f ? 0.5f * v : 1.0f);
        if (h < least) h = least;
        if (h > z) z = h < kMaxWaveSize ? h : kMaxWaveSize;
        // Splashing height strengthens the opacity: a height of 30 multiplies it by about 2.2.
        alpha = static_cast<unsigned int>(alpha * (0.03f * h + 1.3f));
        if (alpha > 255u) alpha = 255u;
    }
    const float c = CameraFactor(side);
    // The filter was stepped above, so a new peak shows from this side's next update.
    m_aoAlphaFilter[side].SetMaxHeigh(static_cast<float>(alpha));
    SetWaterAlpha(side, static_cast<unsigned int>(m_aoAlphaFilter[side].GetCurrHeigh() * (0.3f * c + 0.7f)));

    NOX::CModel3d* wave = m_apWave[side];
    if (!wave) return;
    // Applied on every update because SetHidden only stores the flag. The filters have already
    // run, so a hidden wave reappears at its current strength.
    if (m_bHidden)
        wave->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    else
        wave->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
    NOX::GMatrix local(NOX::GMatrix::IdentityFlag);
    // At size 0 the wave is flat, with scales 0.02, 0 and 0.5; at 30 they are 0.41, 0.6 and 0.8.
    local(0, 0) = 0.013f * z + 0.02f;
    local(1, 1) = 0.02f * z;
    local(2, 2) = 0.01f * z + 0.5f;
    local.SetTranslation(m_avWavePos[side]);
    wave->SetLocalMatrix(local);
}

void CQW_SprinklingOfWater::HideWaves(bool hidden) {
    // The flag is stored too, or the next UpdateSide would undo the change made to the models
    // here.
    m_bHidden = hidden;
    for (NOX::CModel3d* wave : m_apWave) {
        if (!wave) continue;
        if (hidden)
            wave->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
        else
            wave->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
    }
}
