// The base of the light scene nodes: a node that carries the parameters of one light
// and draws nothing. The render device reads the kinds' fields when a light is placed
// in one of its slots (CRenderDevice::SetLight); a light's placement is its world
// matrix: directional and spot lights shine along the node's Z axis, point and spot
// lights sit at its translation.
//
// The four kinds (CAmbientLight, CDirectionalLight, CPointLight, CSpotLight) differ only
// in the fields they carry, which follow the node's record in an archive image. No light
// of this base alone is made.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

// Where a new light stands and where it looks.
extern const GVector3 DEFAULT_LIGHT_POS;  // (-3, 3, 1)
extern const GVector3 DEFAULT_LIGHT_DIR;  // (1, -1, -1)

class CLight : public CObject3d {
public:
    // A node whose local matrix places it at DEFAULT_LIGHT_POS with its Z axis along
    // DEFAULT_LIGHT_DIR.
    CLight();
    explicit CLight(SSerializationPrototype prototype) : CObject3d(prototype) {}
    ~CLight() override;

    void Dump() const override {}

    // The light's switch: set when it is made. The generic world leaves a light that is
    // switched off out of the device's lights; the device itself does not look.
    virtual bool IsEnabled() const = 0;
    virtual void Enable(bool on) = 0;

    // The node as the light of the kind its class id names (directional, point, spot or
    // ambient), or null: for no node, another id, or a node answering a light's id
    // without being that kind (the device reads a light's fields by its id).
    static CLight* FromNode(CObject3d* node);
    static const CLight* FromNode(const CObject3d* node);

    // The local matrix of a light at position whose Z axis points along direction: Z the
    // normalised direction, X = normalise((z.z, 0, -z.x)) (perpendicular to Z and the
    // world's up), Y = Z x X, then the position.
    static GMatrix PlacementMatrix(const GVector3& position, const GVector3& direction);
};

// Enters the four kinds in the scene-node registry (create functions) and in the
// serialization registry.
void RegisterLightClasses();

}  // namespace NOX
