/*
 * Builds the matrix that places a new light, converts scene nodes to lights, and registers the
 * concrete kinds. The constructor feeds the two defaults through PlacementMatrix, so a light holds
 * its position and aim only as a matrix. FromNode goes by class id first and confirms with a cast.
 * Registration must run before the registries can know these ids.
 */
#include "Engine/Scene/CLight.h"

#include <cmath>

#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Scene/CSpotLight.h"

namespace NOX {

const GVector3 DEFAULT_LIGHT_POS(-3.0f, 3.0f, 1.0f);
const GVector3 DEFAULT_LIGHT_DIR(1.0f, -1.0f, -1.0f);

namespace {

// A zero vector comes back unchanged, which avoids dividing by zero.
GVector3 Normalised(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

CLight::CLight() { SetLocalMatrix(PlacementMatrix(DEFAULT_LIGHT_POS, DEFAULT_LIGHT_DIR)); }

CLight::~CLight() {}

CLight* CLight::FromNode(CObject3d* node) {
    if (!node) return nullptr;
    switch (node->GetClassId()) {
        case CDirectionalLight::kClassId: return dynamic_cast<CDirectionalLight*>(node);
        case CPointLight::kClassId: return dynamic_cast<CPointLight*>(node);
        case CSpotLight::kClassId: return dynamic_cast<CSpotLight*>(node);
        case CAmbientLight::kClassId: return dynamic_cast<CAmbientLight*>(node);
        default: return nullptr;
    }
}

// Shares the switch above by casting const away; the return type puts it back, and null is handled
// there.
const CLight* CLight::FromNode(const CObject3d* node) { return FromNode(const_cast<CObject3d*>(node)); }

GMatrix CLight::PlacementMatrix(const GVector3& position, const GVector3& direction) {
    const GVector3 z = Normalised((position + direction) - position);
    // For the default direction z is about (0.577, -0.577, -0.577), so x becomes (-0.707, 0,
    // -0.707) and y (0.408, 0.816, -0.408).
    const GVector3 x = Normalised(GVector3(z.z, 0.0f, -z.x));
    const GVector3 y = z.Cross(x);
    GMatrix m;
    const GVector3 rows[4] = {x, y, z, position};
    for (int r = 0; r < 4; ++r) {
        m(r, 0) = rows[r].x;
        m(r, 1) = rows[r].y;
        m(r, 2) = rows[r].z;
        m(r, 3) = r == 3 ? 1.0f : 0.0f;
    }
    return m;
}

namespace {

template <class L>
void RegisterKind(TRegistry<CObject3d>* nodes, CSerializationRegistry* stored) {
    // Each registry is tested separately, so a missing one does not stop entry in the other.
    if (nodes) nodes->Register(L::kClassId, &L::Create);
    if (stored) stored->Register<L>(L::kClassId);
}

}  // namespace

void RegisterLightClasses() {
    TRegistry<CObject3d>* nodes = TRegistry<CObject3d>::GetInstance();
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    RegisterKind<CAmbientLight>(nodes, stored);
    RegisterKind<CDirectionalLight>(nodes, stored);
    RegisterKind<CPointLight>(nodes, stored);
    RegisterKind<CSpotLight>(nodes, stored);
}

}  // namespace NOX
