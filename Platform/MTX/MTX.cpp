/*
 * Builds and applies 3 x 4 affine matrices, 4 x 4 projections and three-component vectors, writing
 * results to storage the caller passes. Both inverse functions share one cofactor routine, the
 * camera matrix is built from the vector functions, and the perspective form reduces to the
 * frustum form. Nothing is kept between calls, so there is no required order. Functions that must
 * read an input after writing part of the output work through a local copy.
 */
#include "Platform/MTX/MTX.h"

#include <cmath>
#include <cstring>

void C_MTXIdentity(Mtx m) {
    std::memset(m, 0, sizeof(Mtx));
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void C_MTXCopy(const Mtx src, Mtx dst) {
    // A copy onto itself is skipped; memmove also tolerates ranges that partly overlap.
    if (src != dst) std::memmove(dst, src, sizeof(Mtx));
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    // The product is gathered in t because each output row needs all rows of b; writing straight
    // into ab would spoil the inputs when ab is a or b.
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            f32 v = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
            // The implied last row of b is (0, 0, 0, 1), so a's translation counts only in column
            // 3. Two translations by 2 and 3 along x therefore add up to 5.
            if (c == 3) v += a[r][3];
            t[r][c] = v;
        }
    }
    std::memcpy(ab, t, sizeof(Mtx));
}

namespace {

// Cofactor inverse of the 3 x 3 part; returns false when the determinant is 0.
bool Inverse33(const Mtx m, f32 inv[3][3]) {
    f32 c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    f32 c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    f32 c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    f32 det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Only an exact 0 is refused; a tiny determinant goes on and gives very large entries.
    if (det == 0.0f) return false;
    f32 r = 1.0f / det;
    inv[0][0] = c00 * r;
    inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * r;
    inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * r;
    inv[1][0] = c01 * r;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * r;
    inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * r;
    inv[2][0] = c02 * r;
    inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * r;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * r;
    return true;
}

}  // namespace

u32 C_MTXInverse(const Mtx src, Mtx dst) {
    f32 inv[3][3];
    if (!Inverse33(src, inv)) return 0;
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t[r][c] = inv[r][c];
        // Undoing p' = A p + t gives p = A^-1 p' - A^-1 t, hence the negated product. With scale 2
        // and translation 6 on x the inverse has 0.5 and -3, so 1 goes to 8 and back to 1.
        t[r][3] = -(inv[r][0] * src[0][3] + inv[r][1] * src[1][3] + inv[r][2] * src[2][3]);
    }
    std::memcpy(dst, t, sizeof(Mtx));
    return 1;
}

u32 C_MTXInvXpose(const Mtx src, Mtx invX) {
    f32 inv[3][3];
    if (!Inverse33(src, inv)) return 0;
    for (int r = 0; r < 3; ++r) {
        // Swapped indices transpose while copying. No temporary matrix is needed even when invX is
        // src, since src is no longer read once inv is filled.
        for (int c = 0; c < 3; ++c) invX[r][c] = inv[c][r];
        invX[r][3] = 0.0f;
    }
    return 1;
}

void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z) {
    C_MTXIdentity(m);
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void C_MTXScale(Mtx m, f32 x, f32 y, f32 z) {
    std::memset(m, 0, sizeof(Mtx));
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

// A positive angle turns counterclockwise seen from the axis's positive end: a quarter turn about
// z takes (1, 0, 0) to (0, 1, 0). Any other axis letter leaves the identity.
void C_MTXRotRad(Mtx m, char axis, f32 rad) {
    f32 s = std::sin(rad), c = std::cos(rad);
    C_MTXIdentity(m);
    switch (axis) {
    case 'x': case 'X':
        m[1][1] = c; m[1][2] = -s;
        m[2][1] = s; m[2][2] = c;
        break;
    case 'y': case 'Y':
        m[0][0] = c; m[0][2] = s;
        m[2][0] = -s; m[2][2] = c;
        break;
    case 'z': case 'Z':
        m[0][0] = c; m[0][1] = -s;
        m[1][0] = s; m[1][1] = c;
        break;
    default:
        break;
    }
}

// The rows are the viewer's right, up and backward axes in world space. camPos must differ from
// target and camUp must not be parallel to the line between them, or the axes collapse to zero
// vectors.
void C_MTXLookAt(Mtx m, const Point3d* camPos, const Vec* camUp, const Point3d* target) {
    // z axis points from the target to the viewer (the viewer looks down -z).
    Vec look = {camPos->x - target->x, camPos->y - target->y, camPos->z - target->z};
    C_VECNormalize(&look, &look);
    Vec right;
    C_VECCrossProduct(camUp, &look, &right);
    C_VECNormalize(&right, &right);
    Vec up;
    // No normalizing is needed here: look and right are already unit length and perpendicular.
    C_VECCrossProduct(&look, &right, &up);
    m[0][0] = right.x; m[0][1] = right.y; m[0][2] = right.z;
    // Each last-column entry is minus the camera position measured along that row's axis, which
    // puts camPos at the origin.
    m[0][3] = -(camPos->x * right.x + camPos->y * right.y + camPos->z * right.z);
    m[1][0] = up.x; m[1][1] = up.y; m[1][2] = up.z;
    m[1][3] = -(camPos->x * up.x + camPos->y * up.y + camPos->z * up.z);
    m[2][0] = look.x; m[2][1] = look.y; m[2][2] = look.z;
    m[2][3] = -(camPos->x * look.x + camPos->y * look.y + camPos->z * look.z);
}

void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
    // The copy lets dst be src; otherwise the y and z rows would read the new x.
    Vec v = *src;
    dst->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
    dst->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
    dst->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
}

// Leaves out the translation, so it suits directions, where C_MTXMultVec suits positions.
void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
    Vec v = *src;
    dst->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
    dst->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
    dst->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
}

// Each pair of opposite planes must differ, since their distances are divided by. With l = 0 and r
// = 640, x = 0 gives -1 and x = 640 gives 1; t = 0 and b = 480 put y = 0 at +1.
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
    std::memset(m, 0, sizeof(Mtx44));
    f32 w = 1.0f / (r - l);
    f32 h = 1.0f / (t - b);
    f32 d = 1.0f / (f - n);
    m[0][0] = 2.0f * w;
    m[0][3] = -(r + l) * w;
    m[1][1] = 2.0f * h;
    m[1][3] = -(t + b) * h;
    // z = -n gives -1, z = -f gives 0.
    m[2][2] = -d;
    // For n = 1 and f = 11, d is 0.1 and the row is -0.1 z - 1.1: z = -1 gives -1, z = -11 gives
    // 0.
    m[2][3] = -f * d;
    m[3][3] = 1.0f;
}

void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
    std::memset(m, 0, sizeof(Mtx44));
    f32 w = 1.0f / (r - l);
    f32 h = 1.0f / (t - b);
    f32 d = 1.0f / (f - n);
    m[0][0] = 2.0f * n * w;
    m[0][2] = (r + l) * w;
    m[1][1] = 2.0f * n * h;
    m[1][2] = (t + b) * h;
    // z = -n gives z/w = -1, z = -f gives 0.
    m[2][2] = -n * d;
    m[2][3] = -(f * n) * d;
    // Makes w equal to -z, the distance in front of the viewer, so the later division by w shrinks
    // far things.
    m[3][2] = -1.0f;
}

void C_MTXPerspective(Mtx44 m, f32 fovYDeg, f32 aspect, f32 n, f32 f) {
    // Half the angle, turned into radians, gives the top of the near window: 90 degrees with n = 1
    // gives t = 1, and aspect 1.5 then gives r = 1.5.
    f32 t = n * std::tan(fovYDeg * 0.5f * 3.14159265358979f / 180.0f);
    f32 r = t * aspect;
    C_MTXFrustum(m, t, -t, -r, r, n, f);
}

void C_VECAdd(const Vec* a, const Vec* b, Vec* ab) {
    ab->x = a->x + b->x;
    ab->y = a->y + b->y;
    ab->z = a->z + b->z;
}

void C_VECSubtract(const Vec* a, const Vec* b, Vec* a_b) {
    a_b->x = a->x - b->x;
    a_b->y = a->y - b->y;
    a_b->z = a->z - b->z;
}

void C_VECScale(const Vec* src, Vec* dst, f32 scale) {
    dst->x = src->x * scale;
    dst->y = src->y * scale;
    dst->z = src->z * scale;
}

void C_VECNormalize(const Vec* src, Vec* unit) {
    f32 len = std::sqrt(src->x * src->x + src->y * src->y + src->z * src->z);
    // A zero vector is passed through unchanged instead of being divided by zero.
    if (len == 0.0f) {
        *unit = *src;
        return;
    }
    f32 r = 1.0f / len;
    unit->x = src->x * r;
    unit->y = src->y * r;
    unit->z = src->z * r;
}

f32 C_VECDotProduct(const Vec* a, const Vec* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
    // Computed in full before the store, so axb may be a or b. The order is right-handed: x cross
    // y gives z.
    Vec t = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *axb = t;
}

f32 C_VECMag(const Vec* v) { return std::sqrt(C_VECDotProduct(v, v)); }
