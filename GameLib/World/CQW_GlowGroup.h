// A glow group: the glows of one kind of lamp that share a texture, a colour rule, the
// fall-off of their size and alpha with the angle they are seen at, and an alpha
// animation (the lamps along a straight, or one car's front or rear lights). It is a
// model with one small mesh per glow. Every drawn viewport the glow manager has each
// group rewrite its meshes for the camera: a camera-facing quad per glow placed straight
// in normalized device coordinates, sized in pixels from the glow's world size and
// distance, with the depth the camera's planes give a point half the glow's larger size
// nearer than its centre, so that scenery in front hides it. The glow pass then draws the
// groups with identity transforms.
//
// Static groups (type 0) hold world positions and animate their alpha (and size) over
// the race clock. Every other type is parented: its positions are in the coordinates of
// a parent object (a car), whose local matrix they follow, and its glows fade with the
// distance and with the parent's own transparency.
//
// Created by class id 0xBABEEF09 through the scene-object registry (CreateObject), given
// its world and manager, then Create; CQW_GlowManager reads the groups from ".glw" files
// (docs/formats/glw.md). The update and the quads are in CQW_GlowGroupUpdate.cpp, the
// glows spread along a curve in CQW_GlowGroupSpline.cpp.
#pragma once
#include <cstdint>

#include "Core/GColor.h"
#include "Core/GVector3.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CQW_GlowAnimation.h"
#include "GameLib/World/SQW_Glow.h"

class CQW_GlowManager;
class CQW_HermiteCurveGraph;
struct SQW_Plane;

namespace NOX {
class CCamera;
class CGameWorld;
class CMaterial;
class CMesh;
class ITexture;
struct GMatrix;
struct GVector2;
}  // namespace NOX

// 0 static; any other value parented; -1 until set.
enum EQW_Glow_Type : int32_t { eGlowType_Static = 0, eGlowType_Unset = -1 };
// Stored with the group, read by nothing.
enum EQW_Glow_Orientation : uint32_t { eGlowOrientation_Default = 0 };

class CQW_GlowGroup : public NOX::CModel3d {
public:
    static constexpr u32 kClassId = 0xBABEEF09u;
    static constexpr int kNameSize = 260;
    // Flag bits: the depth test is wanted (reported only); every glow takes the group
    // colour.
    static constexpr u32 kFlagZTest = 1;
    static constexpr u32 kFlagGroupColor = 2;
    // The most glows one group holds: a count above it (from a file or a curve) is a
    // block that cannot be had, and the group gets none.
    static constexpr int kMaxGlows = 1024;

    // The default position, normal and right vector of a new glow.
    static NOX::GVector3 s_RwV3dDefaultPos;
    static NOX::GVector3 s_RwV3dDefaultNorm;
    static NOX::GVector3 s_RwV3dDefaultRight;

    // Construction only; Create sets the defaults.
    CQW_GlowGroup();
    // The glows, the curve and the material go with the group; the model gives its meshes
    // back.
    ~CQW_GlowGroup() override;

    // The create function of the scene-object registry: a new group, or null without memory.
    static NOX::CObject3d* CreateObject();
    // The default vectors, then the scene-object registry's entry for kClassId. Run at
    // static initialisation with the race world's classes, and again whenever a registry
    // was emptied.
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }
    // The meshes hold normalized device coordinates: drawn with the identity as the world
    // transform, whatever the group hangs under. A hidden group draws nothing.
    void Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera* camera,
                u32 renderFlags) const override;

    // Set by the manager before Create.
    void SetWorld(NOX::CGameWorld* world) { m_poWorld = world; }
    void SetManager(CQW_GlowManager* manager) { m_poManager = manager; }
    // Type -1, orientation 0, flags 3, white, alpha and size minimum 1 at 180 degrees,
    // both strengths 255, distance and circle values 1, the curve values 1 (no
    // highlight, length 1), no glows, no texture, no animation, the provisional name
    // "CQW_GlowGroup - 0x<address>", and the material the glows share (a generic
    // material drawing the texture times the vertex colours).
    void Create();

    // --- Setting up.
    // Stores the values; the derived cosine and slope: alpha factor min beyond the angle
    // (degrees), rising linearly in the cosine to 1 facing the camera. 1.
    int SetAlpha(float scale, float min, float angleDeg);
    int SetSize(float min, float angleDeg);
    // The static world's 2D texture of that name (Hash64), else the cars' world's; false
    // and no texture when neither has it. The texture is not held: the world owns it.
    bool SetTexture(const char* name);
    void SetGlowType(EQW_Glow_Type type) { m_eGlowType = type; }
    EQW_Glow_Type GetGlowType() const { return m_eGlowType; }
    void SetGlowOrientation(EQW_Glow_Orientation orientation) { m_eOrientation = orientation; }
    EQW_Glow_Orientation GetGlowOrientation() const { return m_eOrientation; }
    // The object whose local matrix parented glows follow (not held).
    void SetParentObj(NOX::CObject3d* parent) { m_poParentObj = parent; }
    NOX::CObject3d* GetParentObj() const { return m_poParentObj; }
    // Makes the group a child of parent that keeps its world placement.
    void AttachToParent(NOX::CObject3d* parent);
    void SetGlowFlags(u32 flags) { m_uiFlags = flags; }
    u32 GetGlowFlags() const { return m_uiFlags; }
    bool GetZTest() const { return (m_uiFlags & kFlagZTest) != 0; }
    void SetColor(const NOX::GColor& colour) { m_oColor = colour; }
    const NOX::GColor& GetColor() const { return m_oColor; }
    CQW_GlowAnimation& GetAnimation() { return m_oAnimation; }
    // The values read after a group's listed glows.
    void SetDistanceValues(int alphaStrength, float scaleDistance, float circleWidth1, float circleHeight1,
                           float scaleDistance1, int alphaStrength1);
    // The curve values of a spline group.
    void SetSplineValues(float density, float width, float height, bool highlight, int highlightLength);

    // Room for count glows (a 32-byte aligned block), the glows there were dropped with
    // their meshes; false, leaving no room, for a count below 0 or above kMaxGlows or
    // without memory.
    bool ReserveGlows(int count);
    // Index of a new glow (defaults, white, visible, no kind, the curve's size in a spline
    // group) with its quad mesh, or -1 when the group is full or the mesh cannot be made.
    int AddNewGlow();
    // Makes the group's curve (empty) and answers it; the group owns it.
    CQW_HermiteCurveGraph* CreateSpline();
    // Spreads glows along every branch of the curve, spaced the glow width (1 in highlight
    // mode) over the density, the first at each branch's start. 1 when glows were
    // placed; 0 without a curve, start node or memory, or for a curve of length 0.
    int RefreshSpline();

    // --- The update (once per drawn viewport).
    // A static group: each glow's quad for the camera at the eye, its alpha and size
    // scaled by the animation at time; a glow switched off becomes transparent. 0 without
    // glows, else 1. The matrices and the last argument are not used.
    int UpdateStaticGlow(NOX::GMatrix& world, NOX::GMatrix& view, const NOX::CCamera* camera, const NOX::GVector3& eye,
                         float time, char unused = 0);
    // A parented group: the glows follow the parent's local matrix (the identity without
    // a parent) and fade with distance and with the parent's ambient alpha; a glow
    // switched off collapses. 0 without glows, 1 otherwise (also hidden). Only the camera,
    // the eye and the distance factor are used.
    int UpdateGlow(const NOX::CCamera* camera, const NOX::GVector3& eye, float distanceFactor, char type = 0,
                   const int& unusedIndex = kUnusedIndex, const SQW_Plane* plane = nullptr, float unused1 = 0.0f,
                   float unused2 = 0.0f, char unused3 = 0, float unused4 = 0.0f, NOX::ITexture* unused5 = nullptr);
    // Writes glow index's quad into mesh: centred on the camera's projection of position,
    // size (world units) turned into pixels at that distance, the depth of a point half
    // the larger size nearer, every corner the colour. A glow switched off, at or behind
    // the near plane, or whose quad is not finite collapses (every corner at 0, 0, 0).
    // The normal, the matrix and the flag are not used.
    void UpdateVertexBuffer(NOX::CMesh* mesh, const NOX::GVector3& normal, const NOX::GVector3& position,
                            const NOX::GVector2& size, const NOX::GColor& colour, const NOX::GMatrix& unused,
                            const NOX::CCamera* camera, int index, bool unusedFlag = false);

    // --- State.
    const char* GetName() const { return m_szName; }
    // Sets the group's own name (cut at kNameSize - 1, then at its first '@').
    void SetGroupName(const char* name);
    const char* GetTextureName() const { return m_szTextureName; }
    NOX::ITexture* GetRwTexture() const { return m_poTexture; }
    int GetNumGlows() const { return m_iNumGlows; }
    int GetMaxGlows() const { return m_iMaxGlows; }
    SQW_Glow* GetGlow(int i) { return i >= 0 && i < m_iNumGlows ? &m_aGlows[i] : nullptr; }
    const SQW_Glow* GetGlow(int i) const { return i >= 0 && i < m_iNumGlows ? &m_aGlows[i] : nullptr; }
    CQW_HermiteCurveGraph* GetSpline() const { return m_poSpline; }
    NOX::CMaterial* GetMaterial() const { return m_poMaterial; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    float GetAlphaScale() const { return m_fAlphaScale; }
    float GetAlphaMin() const { return m_fAlphaMin; }
    float GetAlphaMinAngle() const { return m_fAlphaMinAngle; }
    float GetAlphaMinCos() const { return m_fAlphaMinCos; }
    float GetAlphaSlope() const { return m_fAlphaSlope; }
    float GetSizeMin() const { return m_fSizeMin; }
    float GetSizeMinAngle() const { return m_fSizeMinAngle; }
    int GetAlphaStrength() const { return m_iAlphaStrength; }
    int GetAlphaStrength1() const { return m_iAlphaStrength1; }
    float GetScaleDistance() const { return m_fScaleDistance; }
    float GetScaleDistance1() const { return m_fScaleDistance1; }
    float GetCircleWidth1() const { return m_fCircleWidth1; }
    float GetCircleHeight1() const { return m_fCircleHeight1; }
    float GetSplineWidth() const { return m_fSplineWidth; }
    float GetSplineHeight() const { return m_fSplineHeight; }
    float GetSplineDensity() const { return m_fSplineDensity; }
    bool GetSplineHighlight() const { return m_bSplineHighlight; }
    int GetSplineHighlightLength() const { return m_iSplineHighlightLength; }

    // The factor of an angle fall-off: min when c (the cosine between the glow's normal
    // and the way to the eye) is below minCos, else 1 + slope (c - 1).
    static float AngleFactor(float c, float minCos, float slope, float min);

private:
    static const int kUnusedIndex;

    // Drops every glow and its mesh, and the block.
    void FreeGlows();
    // The quad mesh of one glow: four vertices (position, normal, colour, texture
    // coordinate), a strip 0 1 2 3, the group's material. Null without memory.
    NOX::CMesh* NewGlowMesh() const;
    // The glow's mesh, or null.
    NOX::CMesh* GlowMesh(int i) const;

    char m_szName[kNameSize];
    char m_szTextureName[kNameSize];
    NOX::ITexture* m_poTexture;  // not held: the world's
    EQW_Glow_Type m_eGlowType;
    EQW_Glow_Orientation m_eOrientation;
    u32 m_uiFlags;
    NOX::GColor m_oColor;
    float m_fAlphaScale;
    float m_fAlphaMin;
    float m_fAlphaMinAngle;  // degrees
    float m_fAlphaMinCos;
    float m_fAlphaSlope;
    float m_fSizeMin;
    float m_fSizeMinAngle;
    float m_fSizeMinCos;
    float m_fSizeSlope;
    int32_t m_iAlphaStrength;
    int32_t m_iAlphaStrength1;
    float m_fCircleWidth1;
    float m_fCircleHeight1;
    float m_fScaleDistance1;
    float m_fScaleDistance;
    CQW_HermiteCurveGraph* m_poSpline;  // owned
    float m_fSplineWidth;
    float m_fSplineHeight;
    float m_fSplineDensity;
    bool m_bSplineHighlight;
    int32_t m_iSplineHighlightLength;
    NOX::CObject3d* m_poParentObj;  // not held
    CQW_GlowAnimation m_oAnimation;
    NOX::CGameWorld* m_poWorld;
    CQW_GlowManager* m_poManager;
    SQW_Glow* m_aGlows;  // 32-byte aligned block of m_iMaxGlows
    int32_t m_iNumGlows;
    int32_t m_iMaxGlows;
    bool m_bEnabled;
    NOX::CMaterial* m_poMaterial;  // one reference; each glow mesh holds one more
};
