/*
 * Turns a pair of description files into a running particle system for one emitter kind, and hands
 * that system's emitters out by index. The build checks the values first, then makes the texture,
 * the system, its emitters and the affector, and only then enters the system in the per-kind lists
 * and in the world. Those lists share the kind as their index, and a reservation relies on the
 * flags standing in the same order as the system's emitters. Teardown runs the other way, with the
 * worlds released last.
 */
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Particles/SPointEmissionParams.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/CarGraphics/NOX_ExhaustParticleAffector.h"
#include "GameLib/CarGraphics/NOX_SLegacyPSystem.h"
#include "GameLib/CarGraphics/NOX_SLegacyPType.h"
#include "GameLib/CarGraphics/NOX_SparksParticleAffector.h"
#include "GameLib/CarGraphics/NOX_WaterParticleAffector.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CQW_IniFile.h"

using NOX::GVector4;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The level argument of the texture's load: the whole chain.
constexpr unsigned int kWholeChain = 0xFFFFFFFEu;

}  // namespace

// Used as a printf format with the texture name as its one argument, so it must keep exactly one
// %s.
const char* const NOX_ParticleWrapper::kPictureFormat = "gfx\\careffects\\pictures\\%s.tga";
const char* const NOX_ParticleWrapper::kShaderName = "GenericParticle.fx";

NOX_ParticleWrapper::NOX_ParticleWrapper() {
    // The three lists must keep one length: InitParticleSystem checks the kind against m_oSystems
    // alone and then indexes all of them.
    m_oSystems.resize(EMITTERS_COUNT, nullptr);
    m_oEmitterInUse.resize(EMITTERS_COUNT);
    m_oWorlds.resize(EMITTERS_COUNT, nullptr);
}

NOX_ParticleWrapper::~NOX_ParticleWrapper() {
    // Out of the world's list first: the world updates what it lists, and each system
    // still points at the affector deleted below.
    for (unsigned long i = 0; i < m_oSystems.size() && i < m_oWorlds.size(); ++i)
        if (m_oSystems[i] && m_oWorlds[i]) m_oWorlds[i]->RemoveParticleSystem(m_oSystems[i]);
    // The wrapper holds no reference on the systems, so once the world has dropped them these
    // pointers must not be followed again.
    m_oSystems.clear();
    for (unsigned long i = 0; i < m_oEmitterInUse.size(); ++i) m_oEmitterInUse[i].clear();
    m_oEmitterInUse.clear();
    for (unsigned long i = 0; i < m_oAffectors.size(); ++i) NOX::NOX_SAFE_DELETE(m_oAffectors[i]);
    m_oAffectors.clear();
    // The worlds go last because the first loop still calls them.
    for (unsigned long i = 0; i < m_oWorlds.size(); ++i) NOX::Release(m_oWorlds[i]);
    m_oWorlds.clear();
}

unsigned char NOX_ParticleWrapper::ColourByte(float c) {
    // The extra 0.01 keeps truncation from losing a step: 51/255 gives 51.002 and so 51, and 1.0
    // gives 255. Values outside 0 to 1 wrap instead of saturating: 1.01 gives 257.56, then 257,
    // whose low byte is 1.
    const float scaled = c * 255.01f;
    // Only the low 8 bits count; a value past any integer gives 0.
    const int64_t whole = std::fabs(scaled) < 9.0e18f ? static_cast<int64_t>(scaled) : 0;
    // Going through the unsigned type makes a negative value wrap in a defined way: -2 becomes
    // 254.
    return static_cast<unsigned char>(static_cast<uint64_t>(whole) & 0xFFu);
}

NOX::SPointEmissionParams NOX_ParticleWrapper::EmissionParams(const NOX_SLegacyPSystem& system,
                                                              const NOX_SLegacyPType& type) {
    // Only the starting look goes to the emitters; the end colour, end size and age limit reach
    // the particles through MakeAffector.
    NOX::SPointEmissionParams p;
    p.m_StartColor = NOX::GColor(ColourByte(type.colorStart.x), ColourByte(type.colorStart.y),
                                 ColourByte(type.colorStart.z), ColourByte(type.colorStart.w));
    p.m_StartScale = type.sizeStart;
    p.m_StartScaleBias = type.sizeStartBias;
    // The four rotation values are read in degrees and handed on in radians, so 90 becomes about
    // 1.571; the direction is passed on unconverted.
    p.m_fStartRotation = type.rotationStart * kDegreesToRadians;
    p.m_fStartRotationBias = type.rotationStartBias * kDegreesToRadians;
    p.m_fRotationSpeed = type.rotationSpeed * kDegreesToRadians;
    p.m_fRotationSpeedBias = type.rotationSpeedBias * kDegreesToRadians;
    p.m_fVelocity = system.velocity;
    p.m_fVelocityBias = system.velocityBias;
    p.m_fInheritVelocity = system.inheritVelocity;
    p.m_fInheritPosition = system.inheritPosition;
    p.m_Direction = system.direction;
    p.m_DirectionBias = system.directionBias;
    p.m_PositionBias = system.positionBias;
    return p;
}

NOX::NOX_SmokeAffector* NOX_ParticleWrapper::MakeAffector(eEmittersType type, const NOX_SLegacyPSystem& system,
                                                         const NOX_SLegacyPType& particle,
                                                         unsigned int particles) const {
    NOX::NOX_SmokeAffector* affector = nullptr;
    // The world-space setting is tested before the kind and wins over it: an exhaust system with
    // it set gets the plain affector and its flames are not pinned to the emitter.
    if (system.worldSpaceSystem)
        affector = NOX_NEW NOX::NOX_SmokeAffector;
    else if (type == EMITTERS_EXHAUST)
        affector = NOX_NEW NOX::NOX_ExhaustParticleAffector;
    else if (type == EMITTERS_SPARKS)
        affector = NOX_NEW NOX::NOX_SparksParticleAffector;
    else if (type == EMITTERS_WATER)
        affector = NOX_NEW NOX::NOX_WaterParticleAffector;
    else
        affector = NOX_NEW NOX::NOX_LocalParticleAffector;
    if (!affector) return nullptr;
    // The age limit is above 0 here: the growth is per second of life.
    const float gx = (particle.sizeEnd.x - particle.sizeStart.x) / particle.ageLimit;
    // A size going from 0.5 to 2.0 over an age limit of 3 grows by 0.5 a second; a smaller end
    // size gives a negative rate and the particle shrinks.
    const float gy = (particle.sizeEnd.y - particle.sizeStart.y) / particle.ageLimit;
    // Gravity acts along y only, with the sign the file gives it. The range starts at 0 and takes
    // in the whole particle count, since the emitters share one array.
    affector->Initialize(GVector4(0.0f, system.gravity, 0.0f, 0.0f), 0, particles, particle.colorStart,
                         particle.colorEnd, particle.ageLimit, GVector4(gx, gy, 0.0f, 0.0f), system.direction,
                         system.directionBias, system.velocity, system.velocityBias, system.gravity, particle.Blur,
                         particle.BlurSize, particle.BlurDensity);
    return affector;
}

NOX::CParticleSystem* NOX_ParticleWrapper::InitParticleSystem(eEmittersType type, NOX::CGameWorld* world,
                                                              unsigned int count, CQW_IniFile* systemFile,
                                                              CQW_IniFile* typeFile, NOX::CPointEmitter** emitters) {
    // The cast turns a negative kind into a huge index, so one comparison rejects both ends of the
    // range.
    if (static_cast<unsigned long>(type) >= m_oSystems.size() || !world || !systemFile || !typeFile) {
        NOX::CLog::OnConsole("NOX_ParticleWrapper: no system of kind %d (no world or file)\n", static_cast<int>(type));
        return nullptr;
    }
    // Keys without a default of their own read 0.
    NOX_SLegacyPSystem system;
    NOX_SLegacyPType particle;
    // Clearing with memset is valid only while both structs stay plain data; a member with a
    // constructor would be overwritten.
    std::memset(&system, 0, sizeof system);
    std::memset(&particle, 0, sizeof particle);
    system.Read(*systemFile);
    particle.Read(*typeFile);
    // The age limit divides the growth and the relative age: without one there is no
    // particle to animate.
    if (!(particle.ageLimit > 0.0f)) {
        // The test is written as a negation so that a NaN age limit is refused as well.
        NOX::CLog::OnConsole("NOX_ParticleWrapper: \"%s\" has no \"ageLimit\" above 0; the effect is left out\n",
                             particle.name);
        return nullptr;
    }
    // The product is formed in 64 bits so that a large request cannot wrap below the limit: 70000
    // x 70000 is 4900000000, which in 32 bits would read as 605032704.
    const uint64_t particles = static_cast<uint64_t>(system.maxEmitterParticle) * count;
    if (particles > NOX::CParticleSystem::kMaxParticles) {
        NOX::CLog::OnConsole("NOX_ParticleWrapper: \"%s\" asks for %llu particles; the effect is left out\n",
                             particle.name, static_cast<unsigned long long>(particles));
        return nullptr;
    }

    char path[96];
    // The folder and extension take 28 characters, so a texture name of up to 67 fits; a longer
    // one is cut, not written past the buffer.
    std::snprintf(path, sizeof path, kPictureFormat, particle.texture);
    NOX::ITexture* texture = NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId);
    if (!texture) {
        NOX::CLog::OnConsole("NOX_ParticleWrapper: no texture for \"%s\"\n", particle.name);
        return nullptr;
    }
    world->GetTextureManager()->Add(texture);
    // A missing picture leaves the texture without an image; the system is built all the same.
    static_cast<NOX::CWIITexture2d*>(texture)->InitializeFromFile(NOX::GString(path), NOX::GString(""), kWholeChain,
                                                                  NOX::eTEXTUREMEMPOOL_DEFAULT, 0);

    NOX::CParticleSystem* ps = NOX::CObjects3dManager::Create<NOX::CParticleSystem>(NOX::CParticleSystem::kClassId);
    // Without an engine the count falls back to one buffer.
    const unsigned int buffers = g_pEngine && g_pEngine->GetMultiThreadStatus() != 0 ? 2 : 1;
    if (!ps || !ps->Initialize(count, static_cast<unsigned int>(particles), buffers, NOX::GString(kShaderName),
                               *texture, nullptr, true)) {
        NOX::CLog::OnConsole("NOX_ParticleWrapper: the system \"%s\" could not be made\n", system.pTypeName);
        NOX::Release(ps);
        NOX::Release(texture);
        return nullptr;
    }
    ps->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), kBoundingRadius));
    ps->SetName(NOX::GString(system.pTypeName));

    const NOX::SPointEmissionParams params = EmissionParams(system, particle);
    // A rate of 50 gives a period of 0.02.
    const float period = 1.0f / system.rate;  // no rate: never emits
    NOX::CGrowableArray<bool>& inUse = m_oEmitterInUse[type];
    for (unsigned int i = 0; i < count; ++i) {
        NOX::CPointEmitter* emitter = NOX::CObjects3dManager::Create<NOX::CPointEmitter>(NOX::CPointEmitter::kClassId);
        if (emitter) {
            emitter->Initialize(system.maxEmitterParticle, period);
            emitter->SetName(NOX::GString(particle.name));
            ps->AddEmitter(emitter);
            emitter->SetEnabled(false);
            emitter->SetEmissionRate(period, system.rateBias);
            emitter->SetEmissionParams(params);
        }
        // A failed creation stores null here, so the caller's array keeps one entry for each
        // requested emitter.
        if (emitters) emitters[i] = emitter;
        // The emitter lives on through the system's list; the pointer given to the caller carries
        // no reference of its own.
        NOX::Release(emitter);
    }
    // One flag for each emitter the system holds, in its order.
    for (unsigned long i = 0; i < ps->GetPointEmitters().size(); ++i) inUse.push_back(false);

    NOX::NOX_SmokeAffector* affector = MakeAffector(type, system, particle, static_cast<unsigned int>(particles));
    if (affector) {
        // The cast gives null for the plain world-space affector, which keeps no emitter matrices
        // and needs no emitters added.
        NOX::NOX_LocalParticleAffector* bound = dynamic_cast<NOX::NOX_LocalParticleAffector*>(affector);
        const NOX::CParticleSystem::EmitterArray& held = ps->GetPointEmitters();
        // Emitters are bound only when every requested one was made. Otherwise none is, and the
        // local and pinned rules then find no index for a particle and free it.
        if (bound && held.size() == count)
            for (unsigned long i = 0; i < held.size(); ++i) bound->AddEmitter(held[i]);
        // A push_back without memory is noticed only by the unchanged size. An affector missing
        // from the list would have no owner to delete it, so it is destroyed at once and the
        // system runs without one.
        const unsigned long before = m_oAffectors.size();
        m_oAffectors.push_back(affector);
        if (m_oAffectors.size() > before) {
            ps->AddAffector(affector);
        } else {
            NOX::NOX_SAFE_DELETE(affector);
        }
    }
    m_oSystems[type] = ps;
    world->AddParticleSystem(ps);
    // The new reference is taken before the old one is released, so storing the same world again
    // cannot drop its count to zero in between.
    NOX::AddRef(world);
    NOX::Release(m_oWorlds[type]);
    m_oWorlds[type] = world;
    // The world's reference keeps it.
    NOX::CParticleSystem* built = ps;
    NOX::Release(ps);
    NOX::Release(texture);
    return built;
}

// The index returned is also the emitter's place in the system's own list. With flags true, false,
// false the calls give 1, then 2, then -1; the class has no call that gives an emitter back.
int NOX_ParticleWrapper::ReserveEmitter(eEmittersType type) {
    if (static_cast<unsigned long>(type) >= m_oEmitterInUse.size() || !GetSystem(type)) return -1;
    NOX::CGrowableArray<bool>& inUse = m_oEmitterInUse[type];
    const unsigned long emitters = GetSystem(type)->GetPointEmitters().size();
    // Bounded by both lengths, so an index never points past the emitters the system really holds.
    for (unsigned long i = 0; i < inUse.size() && i < emitters; ++i) {
        if (inUse[i]) continue;
        inUse[i] = true;
        return static_cast<int>(i);
    }
    return -1;
}

NOX::CParticleSystem* NOX_ParticleWrapper::GetSystem(eEmittersType type) const {
    // The range test comes first, so an unknown kind reads the same as a kind whose system was
    // never built.
    return static_cast<unsigned long>(type) < m_oSystems.size() ? m_oSystems[type] : nullptr;
}

// Clears particles only: reserved emitters stay reserved and the affectors keep their emitter
// lists.
void NOX_ParticleWrapper::ResetParticles() {
    for (unsigned long i = 0; i < m_oSystems.size(); ++i)
        if (m_oSystems[i]) m_oSystems[i]->ResetParticleArray();
}
