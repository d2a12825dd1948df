#include "Core/EulerRotation.h"

#include <cmath>

#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

namespace NOX {

namespace {

// Sines and cosines of the three half angles.
struct HalfAngles {
    float sx, cx, sy, cy, sz, cz;
    explicit HalfAngles(const GVector3& e)
        : sx(Sin(e.x)), cx(Cos(e.x)), sy(Sin(e.y)), cy(Cos(e.y)), sz(Sin(e.z)), cz(Cos(e.z)) {}
    static float Sin(float a) { return static_cast<float>(std::sin(double(a * 0.5f))); }
    static float Cos(float a) { return static_cast<float>(std::cos(double(a * 0.5f))); }
};

// q = qC qB qA for axes applied in the order A, B, C. When (A, B, C) is a cyclic
// order of (X, Y, Z) the cross terms take one sign, otherwise the other. The results
// are the components along A, B and C and the scalar.
struct Composed {
    float a, b, c, w;
};

Composed Compose(float sA, float cA, float sB, float cB, float sC, float cC, bool cyclic) {
    const float k = cyclic ? -1.0f : 1.0f;
    Composed r;
    r.a = cC * cB * sA + k * (sC * sB * cA);
    r.b = cC * sB * cA - k * (sC * cB * sA);
    r.c = sC * cB * cA + k * (cC * sB * sA);
    r.w = cC * cB * cA - k * (sC * sB * sA);
    return r;
}

}  // namespace

void EulerRad2QuatXYZ(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sx, h.cx, h.sy, h.cy, h.sz, h.cz, true);
    q = GQuaternion(r.a, r.b, r.c, r.w);
}

void EulerRad2QuatXZY(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sx, h.cx, h.sz, h.cz, h.sy, h.cy, false);
    q = GQuaternion(r.a, r.c, r.b, r.w);
}

void EulerRad2QuatYXZ(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sy, h.cy, h.sx, h.cx, h.sz, h.cz, false);
    q = GQuaternion(r.b, r.a, r.c, r.w);
}

void EulerRad2QuatYZX(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sy, h.cy, h.sz, h.cz, h.sx, h.cx, true);
    q = GQuaternion(r.c, r.a, r.b, r.w);
}

void EulerRad2QuatZXY(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sz, h.cz, h.sx, h.cx, h.sy, h.cy, true);
    q = GQuaternion(r.b, r.c, r.a, r.w);
}

void EulerRad2QuatZYX(const GVector3& e, GQuaternion& q) {
    const HalfAngles h(e);
    const Composed r = Compose(h.sz, h.cz, h.sy, h.cy, h.sx, h.cx, false);
    q = GQuaternion(r.c, r.b, r.a, r.w);
}

// The other orders rename the axes so that the XYZ extraction applies, then map the
// angles back.
void Quat2EulerRadXYZ(const GQuaternion& q, GVector3& e) { q.ToEulerRad(e); }

void Quat2EulerRadXZY(const GQuaternion& q, GVector3& e) {
    GVector3 t;
    GQuaternion(-q.y, q.z, q.x, q.w).ToEulerRad(t);
    e.Set(t.z, -t.x, t.y);
}

void Quat2EulerRadYXZ(const GQuaternion& q, GVector3& e) {
    GVector3 t;
    GQuaternion(q.y, -q.x, q.z, q.w).ToEulerRad(t);
    e.Set(-t.y, t.x, t.z);
}

void Quat2EulerRadYZX(const GQuaternion& q, GVector3& e) {
    GVector3 t;
    GQuaternion(q.x, q.z, q.y, q.w).ToEulerRad(t);
    e.Set(t.x, t.z, t.y);
}

void Quat2EulerRadZXY(const GQuaternion& q, GVector3& e) {
    GVector3 t;
    GQuaternion(q.y, q.x, q.z, q.w).ToEulerRad(t);
    e.Set(t.y, t.x, t.z);
}

void Quat2EulerRadZYX(const GQuaternion& q, GVector3& e) {
    GVector3 t;
    GQuaternion(q.z, q.y, -q.x, q.w).ToEulerRad(t);
    e.Set(-t.z, t.y, t.x);
}

EulerRad2QuatFunc const g_aEulerRad2QuatFuncs[EULER_ORDER_COUNT] = {
    EulerRad2QuatXYZ, EulerRad2QuatXZY, EulerRad2QuatYXZ, EulerRad2QuatYZX, EulerRad2QuatZXY, EulerRad2QuatZYX,
};

Quat2EulerRadFunc const g_aQuat2EulerRadFuncs[EULER_ORDER_COUNT] = {
    Quat2EulerRadXYZ, Quat2EulerRadXZY, Quat2EulerRadYXZ, Quat2EulerRadYZX, Quat2EulerRadZXY, Quat2EulerRadZYX,
};

}  // namespace NOX
