// The engine camera, so far in the form the render device needs: its near and far
// distances (the fog range), and the view, projection and world matrices and viewport
// it hands to the device before a world or pass is drawn. The scene layer makes it a
// scene node with projections, zoom and frustum of its own.
#pragma once
#include "Core/GMatrix.h"
#include "Core/Object.h"
#include "Engine/SViewport.h"

namespace NOX {

class CRenderDevice;

class CCamera : public Object {
public:
    static constexpr unsigned int kClassId = 0xBABEFFA5u;

    CCamera();
    // A camera that goes away stops being the device's current camera.
    ~CCamera() override;
    unsigned int GetClassId() const override { return kClassId; }

    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    void SetNearFar(float nearZ, float farZ) {
        m_fNear = nearZ;
        m_fFar = farZ;
    }
    const GMatrix& GetViewMatrix() const { return m_ViewMatrix; }
    void SetViewMatrix(const GMatrix& m) { m_ViewMatrix = m; }
    // In the graphics processor's 4 x 4 layout; element [3][3] is 0 for a perspective.
    const GMatrix& GetProjectionMatrix() const { return m_ProjectionMatrix; }
    void SetProjectionMatrix(const GMatrix& m) { m_ProjectionMatrix = m; }
    const GMatrix& GetWorldMatrix() const { return m_WorldMatrix; }
    void SetWorldMatrix(const GMatrix& m) { m_WorldMatrix = m; }
    const SViewport& GetViewport() const { return m_Viewport; }
    void SetViewport(const SViewport& viewport) { m_Viewport = viewport; }

    // Makes the camera current on the device: view, projection, the camera itself,
    // its world matrix, then its viewport.
    void BeginCameraUpdate(CRenderDevice* device) const;

private:
    float m_fNear;
    float m_fFar;
    GMatrix m_ViewMatrix;
    GMatrix m_ProjectionMatrix;
    GMatrix m_WorldMatrix;
    SViewport m_Viewport;
};

}  // namespace NOX
