// The car-effect particle systems of one race: one particle system per emitter kind
// (tyre smoke, sand, water, exhaust), each with a fixed number of point emitters that
// the cars reserve through the in-use flags, and the affector that moves its particles.
// A system is built once, while the race's cars load, from a pair of description files
// (".pst" and ".pt", docs/formats/car-effects.md) and entered in the race world, which
// holds it, updates it and draws it; the wrapper keeps plain pointers to the systems and
// owns their affectors. It keeps a reference on each system's world, and as it goes it takes its
// systems out of the world's list before it destroys their affectors, so that the world
// never updates a system whose affector is gone.
#pragma once
#include "Core/CGrowableArray.h"
#include "GameLib/CarGraphics/eEmittersType.h"

class CQW_IniFile;
struct NOX_SLegacyPSystem;
struct NOX_SLegacyPType;

namespace NOX {
class CGameWorld;
class CParticleSystem;
class CPointEmitter;
class NOX_SmokeAffector;
struct SPointEmissionParams;
}  // namespace NOX

class NOX_ParticleWrapper {
public:
    // Every texture of the effects lies in this folder, named "<texture>.tga"; the
    // texture loader reads the ".tpl" file of that name.
    static const char* const kPictureFormat;
    static constexpr float kBoundingRadius = 1000000.0f;  // never culled
    static const char* const kShaderName;

    // A null system and an empty in-use array for every kind.
    NOX_ParticleWrapper();
    // Takes its systems out of the world's list (the world's reference goes with them),
    // frees the in-use arrays, destroys every affector, then lets the worlds go.
    ~NOX_ParticleWrapper();
    NOX_ParticleWrapper(const NOX_ParticleWrapper&) = delete;
    NOX_ParticleWrapper& operator=(const NOX_ParticleWrapper&) = delete;

    // Builds the system of the kind with count switched-off emitters in the world from
    // the two description files (either may be unread: its keys take their defaults);
    // emitters, when not null, receives them in order. Null, with a log line, for a kind
    // out of range, without a world, a file, an "ageLimit" above 0, a texture or memory,
    // or for more particles than a system draws: that effect is then absent.
    NOX::CParticleSystem* InitParticleSystem(eEmittersType type, NOX::CGameWorld* world, unsigned int count,
                                             CQW_IniFile* systemFile, CQW_IniFile* typeFile,
                                             NOX::CPointEmitter** emitters);

    // The first emitter of the kind nobody holds, now held, and its index; -1 when none
    // is left.
    int ReserveEmitter(eEmittersType type);
    // The kind's system, or null.
    NOX::CParticleSystem* GetSystem(eEmittersType type) const;
    // Every system's particles dead.
    void ResetParticles();

    // The emission parameters a system's emitters start with.
    static NOX::SPointEmissionParams EmissionParams(const NOX_SLegacyPSystem& system, const NOX_SLegacyPType& type);
    // The byte of a colour component from 0 to 1: truncated from c x 255.01, low 8 bits.
    static unsigned char ColourByte(float c);

    NOX::CGrowableArray<NOX::CParticleSystem*> m_oSystems;  // by kind; not owned
    NOX::CGrowableArray<NOX::CGrowableArray<bool> > m_oEmitterInUse;  // by kind, one flag an emitter
    NOX::CGrowableArray<NOX::NOX_SmokeAffector*> m_oAffectors;   // owned, in build order
    NOX::CGrowableArray<NOX::CGameWorld*> m_oWorlds;  // by kind: the world listing the system; referenced

private:
    // The affector of the kind for the files, initialised; null without memory.
    NOX::NOX_SmokeAffector* MakeAffector(eEmittersType type, const NOX_SLegacyPSystem& system,
                                         const NOX_SLegacyPType& particle, unsigned int particles) const;
};
