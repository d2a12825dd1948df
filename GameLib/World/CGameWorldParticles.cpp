// The race's particle systems and their depth sort: the particles of a system are drawn
// in slot order and blended, so the world orders them far to near along the camera's
// viewing axis before they are drawn, the free slots last.
#include <cstring>
#include <utility>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CParticleSystem.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

namespace {

float FloatOfBits(u32 bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Sorts slots lo..hi of the particles by key, greatest first, moving each slot's six
// entries and its key together. Hoare's partition round the middle slot's key; the
// smaller part is sorted by recursion and the larger by the loop, so the depth stays
// within log2 of the count.
void SortByKey(CParticleArray& particles, float* keys, long lo, long hi) {
    while (lo < hi) {
        const float pivot = keys[(lo + hi) / 2];
        long i = lo, j = hi;
        while (i <= j) {
            while (i < hi && keys[i] > pivot) ++i;
            while (j > lo && keys[j] < pivot) --j;
            if (i <= j) {
                if (i < j) {
                    std::swap(keys[i], keys[j]);
                    std::swap(*particles.GetPositionArrayAt(i), *particles.GetPositionArrayAt(j));
                    std::swap(*particles.GetScaleXYRotZWArrayAt(i), *particles.GetScaleXYRotZWArrayAt(j));
                    std::swap(*particles.GetColorArrayAt(i), *particles.GetColorArrayAt(j));
                    std::swap(*particles.GetVelocityArrayAt(i), *particles.GetVelocityArrayAt(j));
                    std::swap(*particles.GetAgeArrayAt(i), *particles.GetAgeArrayAt(j));
                    std::swap(*particles.GetEmitterArrayAt(i), *particles.GetEmitterArrayAt(j));
                }
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            if (lo < j) SortByKey(particles, keys, lo, j);
            lo = i;
        } else {
            if (i < hi) SortByKey(particles, keys, i, hi);
            hi = j;
        }
    }
}

}  // namespace

const float CGameWorld::kFreeParticleKey = FloatOfBits(0xFEFFFFFFu);

void CGameWorld::AddParticleSystem(CParticleSystem* system) {
    if (system) m_oParticleSystems.Add(system);
}

void CGameWorld::RemoveParticleSystem(CParticleSystem* system) {
    if (system) m_oParticleSystems.Remove(system);
}

void CGameWorld::SortParticles(CParticleArray& particles) {
    const unsigned long n = particles.size();
    const CCamera* camera = GetCurrentCamera();
    if (n < 2 || !camera) return;
    camera->UpdateWorldMatrixCache();
    const GMatrix& view = camera->GetWorldMatrix();
    GVector3 axis = view.GetZAxis();
    const float length = axis.Length();
    if (length > 0.0f) axis *= 1.0f / length;
    const GVector3 eye = view.GetTranslation();

    m_aParticleSortKeys.resize(n);
    if (m_aParticleSortKeys.size() != n) return;  // no room for the keys: left as they are
    float* keys = m_aParticleSortKeys.begin();
    unsigned long live = 0;
    for (unsigned long i = 0; i < n; ++i) {
        if (particles.IsDead(i)) {
            keys[i] = kFreeParticleKey;
            continue;
        }
        const GVector4& p = *particles.GetPositionArrayAt(i);
        keys[i] = (GVector3(p.x, p.y, p.z) - eye).Dot(axis);
        ++live;
    }
    if (live > 1) SortByKey(particles, keys, 0, static_cast<long>(n) - 1);
}

}  // namespace NOX
