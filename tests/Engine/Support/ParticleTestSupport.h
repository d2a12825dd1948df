// What the particle tests share: the classes a particle system needs, registered for the
// test and taken out again afterwards (only those the registries did not hold before),
// a texture, and a system built over the default quad.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/GString.h"
#include "Core/TRegistry.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Particles/IParticleAffector.h"
#include "Engine/Particles/ParticleClasses.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "tests/Engine/Support/DrawingTestSupport.h"

namespace ParticleTest {

class ClassScope {
public:
    ClassScope() {
        Note<NOX::IVertexBuffer>(NOX::CWIIVertexBuffer::kClassId);
        Note<NOX::IIndexBuffer>(NOX::CWIIIndexBuffer16::kClassId);
        Note<NOX::ITexture>(NOX::CWIITexture2d::kClassId);
        Note<NOX::CMaterial>(NOX::CWIISkinningLightingMaterial::kClassId);
        Note<NOX::CMaterial>(NOX::CWIIParticleMaterial::kClassId);
        Note<NOX::CObject3d>(NOX::CParticleSystem::kClassId);
        Note<NOX::CObject3d>(NOX::CPointEmitter::kClassId);
        DrawTest::RegisterDrawingClasses();
        if (NOX::TRegistry<NOX::CMaterial>* materials = NOX::TRegistry<NOX::CMaterial>::GetInstance()) {
            materials->Register(NOX::CWIIParticleMaterial::kClassId, &NOX::CWIIParticleMaterial::Create);
        }
        NOX::RegisterParticleClasses();
    }
    ~ClassScope() {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) (*undo)();
    }
    ClassScope(const ClassScope&) = delete;
    ClassScope& operator=(const ClassScope&) = delete;

private:
    // Takes the id out at the end unless the registry holds it now.
    template <class Base>
    void Note(u32 classId) {
        NOX::TRegistry<Base>* registry = NOX::TRegistry<Base>::GetInstance();
        if (!registry || registry->IsRegistered(classId)) return;
        m_undo.push_back([classId] {
            if (NOX::TRegistry<Base>* r = NOX::TRegistry<Base>::GetInstance()) r->Unregister(classId);
        });
    }
    std::vector<std::function<void()>> m_undo;
};

// An affector that leaves every particle as it is: systems draw only with an affector.
class StillAffector : public NOX::IParticleAffector {
public:
    void Update(NOX::CParticleArray*, float, float) override {}
};

// A 2 x 2 texture of one colour.
inline NOX::CWIITexture2d* PlainTexture(u8 r = 255, u8 g = 255, u8 b = 255, u8 a = 255) {
    std::vector<u8> texels;
    for (int i = 0; i < 4; ++i) texels.insert(texels.end(), {r, g, b, a});
    return DrawTest::MakeTexture(2, 2, texels);
}

// A system made by class id and initialised over the default quad (1 when it worked).
inline NOX::CParticleSystem* MakeSystem(const NOX::ITexture& texture, unsigned int particles, unsigned int buffers = 1,
                                        bool shared = false, unsigned int emitters = 4) {
    NOX::CParticleSystem* system =
        NOX::CObjects3dManager::Create<NOX::CParticleSystem>(NOX::CParticleSystem::kClassId);
    EXPECT_NE(system, nullptr);
    if (!system) return nullptr;
    EXPECT_EQ(system->Initialize(emitters, particles, buffers, NOX::GString("test"), texture, nullptr, shared), 1);
    return system;
}

// A live particle in slot s: at the place, of the size, turned by rotation, in the colour.
inline void PlaceParticle(NOX::CParticleArray& particles, unsigned int s, const NOX::GVector4& position, float sx,
                          float sy, float rotation = 0.0f, const NOX::GVector4& color = NOX::GVector4(1, 1, 1, 1)) {
    *particles.GetPositionArrayAt(s) = position;
    *particles.GetScaleXYRotZWArrayAt(s) = NOX::GVector4(sx, sy, rotation, 0.0f);
    *particles.GetColorArrayAt(s) = color;
    *particles.GetVelocityArrayAt(s) = NOX::GVector4(0, 0, 0, 0);
    *particles.GetAgeArrayAt(s) = 0.0f;
}

}  // namespace ParticleTest
