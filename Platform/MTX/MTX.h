// The console's matrix library, as the engine uses it.
// A Mtx is 3 rows of 4: column vectors, the translation in the last column, an implied
// (0, 0, 0, 1) last row. A Mtx44 is a full 4 x 4 projection in the same convention.
//
// Depth convention of the projections built here (shared with the rasterizer): a point
// at z = -near (in front of the viewer, who looks down -z) comes out at z/w = -1 and a
// point at z = -far at z/w = 0; the depth written is 1 + z/w.
#pragma once
#include "Platform/Types.h"

typedef f32 Mtx[3][4];
typedef f32 (*MtxPtr)[4];
typedef f32 Mtx44[4][4];
typedef f32 (*Mtx44Ptr)[4];
typedef f32 Mtx33[3][3];

typedef struct Vec {
    f32 x, y, z;
} Vec, *VecPtr, Point3d, *Point3dPtr;

// m := identity.
void C_MTXIdentity(Mtx m);
// dst := src.
void C_MTXCopy(const Mtx src, Mtx dst);
// ab := a x b (b is applied first). ab may be a or b.
void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab);
// dst := inverse of src (affine). Returns 0 when src is singular (dst untouched), else 1.
u32 C_MTXInverse(const Mtx src, Mtx dst);
// invX := inverse transpose of src's 3 x 3 part, translation 0 (for normals).
// Returns 0 when singular (invX untouched), else 1.
u32 C_MTXInvXpose(const Mtx src, Mtx invX);
// m := translation by (x, y, z).
void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z);
// m := scale by (x, y, z).
void C_MTXScale(Mtx m, f32 x, f32 y, f32 z);
// m := rotation of rad radians about axis 'x', 'y' or 'z' (either case).
void C_MTXRotRad(Mtx m, char axis, f32 rad);
// m := camera matrix of a viewer at camPos looking at target with camUp up: the target
// ends up on -z, camUp's projection on +y.
void C_MTXLookAt(Mtx m, const Point3d* camPos, const Vec* camUp, const Point3d* target);
// dst := m x (src, 1).
void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst);
// dst := m's 3 x 3 part x src.
void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);

// Orthographic projection of the box left..right, bottom..top, z from -n to -f.
// Top maps to y = +1 (the first row of the picture).
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
// Perspective projection of the frustum whose near window is l..r, b..t.
void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
// Perspective projection by vertical field of view (degrees) and aspect (width / height).
void C_MTXPerspective(Mtx44 m, f32 fovYDeg, f32 aspect, f32 n, f32 f);

// Vectors.
void C_VECAdd(const Vec* a, const Vec* b, Vec* ab);
void C_VECSubtract(const Vec* a, const Vec* b, Vec* a_b);
void C_VECScale(const Vec* src, Vec* dst, f32 scale);
void C_VECNormalize(const Vec* src, Vec* unit);
f32 C_VECDotProduct(const Vec* a, const Vec* b);
void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb);
f32 C_VECMag(const Vec* v);
