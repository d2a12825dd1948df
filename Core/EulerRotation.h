// Conversions between Euler angles (radians, x about X, y about Y, z about Z) and
// rotation quaternions in the six axis orders. In an order named ABC, A is the
// rotation applied first: XYZ gives q = qZ qY qX.
#pragma once

namespace NOX {

struct GVector3;
struct GQuaternion;

typedef void (*EulerRad2QuatFunc)(const GVector3&, GQuaternion&);
typedef void (*Quat2EulerRadFunc)(const GQuaternion&, GVector3&);

void EulerRad2QuatXYZ(const GVector3& e, GQuaternion& q);
void EulerRad2QuatXZY(const GVector3& e, GQuaternion& q);
void EulerRad2QuatYXZ(const GVector3& e, GQuaternion& q);
void EulerRad2QuatYZX(const GVector3& e, GQuaternion& q);
void EulerRad2QuatZXY(const GVector3& e, GQuaternion& q);
void EulerRad2QuatZYX(const GVector3& e, GQuaternion& q);

// Inverses of the above while the middle rotation stays within +-90 degrees.
void Quat2EulerRadXYZ(const GQuaternion& q, GVector3& e);
void Quat2EulerRadXZY(const GQuaternion& q, GVector3& e);
void Quat2EulerRadYXZ(const GQuaternion& q, GVector3& e);
void Quat2EulerRadYZX(const GQuaternion& q, GVector3& e);
void Quat2EulerRadZXY(const GQuaternion& q, GVector3& e);
void Quat2EulerRadZYX(const GQuaternion& q, GVector3& e);

// Indexed by rotation order: 0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX.
enum { EULER_ORDER_COUNT = 6 };
extern EulerRad2QuatFunc const g_aEulerRad2QuatFuncs[EULER_ORDER_COUNT];
extern Quat2EulerRadFunc const g_aQuat2EulerRadFuncs[EULER_ORDER_COUNT];

}  // namespace NOX
