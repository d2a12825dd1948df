// Matrices, comparisons and a recording node for the scene tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Core/GVector4.h"
#include "Engine/Scene/CObject3d.h"

namespace SceneTest {

// The builders below start from this and overwrite only their own elements, so the others keep
// their identity values.
inline NOX::GMatrix Identity() { return NOX::GMatrix(NOX::GMatrix::IdentityFlag); }

inline NOX::GMatrix Translation(float x, float y, float z) {
    NOX::GMatrix m = Identity();
    m.SetTranslation(NOX::GVector3(x, y, z));
    return m;
}

inline NOX::GMatrix Scale(float sx, float sy, float sz) {
    NOX::GMatrix m = Identity();
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = sz;
    return m;
}

// Turns row vectors about Y by deg degrees: x goes towards -z.
inline NOX::GMatrix RotationY(float deg) {
    // std::cos and std::sin take radians: 90 degrees becomes about 1.5708.
    const float a = deg * 3.14159265358979f / 180.0f;
    NOX::GMatrix m = Identity();
    m(0, 0) = std::cos(a);
    m(0, 2) = -std::sin(a);
    m(2, 0) = std::sin(a);
    m(2, 2) = std::cos(a);
    return m;
}

// Turns row vectors about X by deg degrees: y goes towards +z, so at 90 degrees (0, 1, 0) becomes
// about (0, 0, 1).
inline NOX::GMatrix RotationX(float deg) {
    const float a = deg * 3.14159265358979f / 180.0f;
    NOX::GMatrix m = Identity();
    m(1, 1) = std::cos(a);
    m(1, 2) = std::sin(a);
    m(2, 1) = -std::sin(a);
    m(2, 2) = std::cos(a);
    return m;
}

inline ::testing::AssertionResult MatrixNear(const NOX::GMatrix& a, const NOX::GMatrix& b, float eps = 1e-5f) {
    for (unsigned int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN difference counts as a mismatch; a plain > would
        // let it pass.
        if (!(std::fabs(a.m[i] - b.m[i]) <= eps)) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// The tolerance is absolute and applies to each component separately, not to the distance; a NaN
// component fails.
inline ::testing::AssertionResult VectorNear(const NOX::GVector3& a, const NOX::GVector3& b, float eps = 1e-5f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// A node that writes its name into a shared log when it goes stale or is drawn.
class RecordingNode : public NOX::CObject3d {
public:
    RecordingNode(std::vector<std::string>& log, const char* label) : m_pLog(&log), m_Label(label) {}
    // Logs the bare label, which tells a stale notice from a draw in the same log.
    void ProcessMatrixChanged() override { m_pLog->push_back(m_Label); }
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera*, u32 flags) const override {
        // Label "a" with flags 3 gives "draw a 3".
        m_pLog->push_back("draw " + m_Label + " " + std::to_string(flags));
    }

private:
    // Not owned: the log must outlive the node. Being a pointer, it lets the const Render append.
    std::vector<std::string>* m_pLog;
    std::string m_Label;
};

}  // namespace SceneTest
