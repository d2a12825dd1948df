// One definition of a movie, shown by its placed objects: a shape, a static text, an edit
// text, a bitmap, a button, a sprite or a sound, known by its 16-bit id. The base keeps
// the id and kind, how many initialised placed objects show the character, and its place
// on its table's idle list: a character that nothing shows waits there, its resources
// kept, until it has stood unused for CQW_ZPlayerCfg::s_iGarbageFrame parsed frames and
// gives them back (Uninit); its next use initialises it again.
//
// Characters are made with the engine allocator; the constructor registers the
// character in its table, which destroys it when the table is cleaned.
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"

namespace NOX {
struct GMatrix2D;
}
class CQW_ZCharacterMng;
class CQW_ZPlacedObj;
class CQW_ZTextureLib;
struct SQW_ZSpriteDef;

class CQW_ZCharacter {
public:
    enum EQW_ZCharacterType {
        eTYPE_SOUND = 0,
        eTYPE_TEXT = 1,
        eTYPE_EDIT_TEXT = 2,
        eTYPE_BITMAP = 3,
        eTYPE_SHAPE = 4,
        eTYPE_BUTTON = 5,
        eTYPE_SPRITE = 6,
        // A sound character once initialised (before, it keeps the base's kind 0).
        eTYPE_MOVIE_SOUND = 7,
    };

    // Kind 0, not initialised, no references, off the idle list; entered in the table.
    CQW_ZCharacter(CQW_ZCharacterMng* owner, u16 id);
    // Uninitialises an initialised character.
    virtual ~CQW_ZCharacter();

    // Gives the character's resources back: not initialised, off the idle list.
    virtual void Uninit();
    // Builds the resources; the base marks the character initialised.
    virtual void Init();
    virtual bool IsFrameNeeded() = 0;
    virtual bool IsDrawNeeded() = 0;
    virtual void Frame(CQW_ZPlacedObj* obj, float dt) = 0;
    virtual void Draw(CQW_ZPlacedObj* obj) = 0;
    // One more placed object shows it: initialised when it was not, off the idle list.
    virtual void IncreaseReference();
    // One fewer: the last one puts it at the end of the idle list, still initialised.
    virtual void DecreaseReference();
    // A sprite's timeline; null for the others.
    virtual const SQW_ZSpriteDef* GetDefinition();
    // The graphics library is being destroyed: the character lets go of every texture
    // (and page) of it that it took, and from then on draws without them. Characters
    // that take no texture keep nothing.
    virtual void ForgetTextures(const CQW_ZTextureLib&) {}
    // The hit tests of the pad navigation, for the object or under a matrix.
    virtual bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                              NOX::GVector2* out) = 0;
    virtual bool Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                              const NOX::GVector2& direction, NOX::GVector2* out) = 0;
    virtual bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) = 0;
    virtual bool IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) = 0;
    virtual void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) = 0;
    virtual void GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) = 0;

    EQW_ZCharacterType GetType() const { return m_eType; }
    u16 GetId() const { return m_usId; }
    bool IsInitialized() const { return m_bInitialized != 0; }
    s32 GetReferences() const { return m_iReferences; }
    // -1 off the idle list, else the parsed frames spent on it.
    s32 GetIdleAge() const { return m_iIdleAge; }
    CQW_ZCharacter* GetNextIdle() const { return m_poNextIdle; }
    CQW_ZCharacterMng* GetOwner() const { return m_poOwner; }

    // Where the ray from p along d first meets the segment from a to b: true when it
    // does (0 <= s <= 1 along the segment, t >= 0 along the ray), with the point in *out
    // (may be null). A ray parallel to the segment meets nothing.
    static bool LineIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& a,
                                 const NOX::GVector2& b, NOX::GVector2* out);
    // Where the line through p along d meets the quadratic curve from p0 to p2 with
    // control point p1: true when it does for a curve parameter in [0, 1], with the
    // point (of two, the nearer to p) in *out (may be null).
    static bool CurveIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& p0,
                                  const NOX::GVector2& p1, const NOX::GVector2& p2, NOX::GVector2* out);

    // The rectangle (left, top)-(right, bottom) placed by matrix: where the ray from origin
    // along direction first crosses its edges (the crossing nearest origin in *out, which may
    // be null), and whether a point lies inside it or on its edges. Texts and edit texts hit
    // test their boxes this way.
    static bool RectIntersection(const NOX::GMatrix2D& matrix, float left, float top, float right, float bottom,
                                 const NOX::GVector2& origin, const NOX::GVector2& direction, NOX::GVector2* out);
    static bool IsPointInsideRect(const NOX::GMatrix2D& matrix, float left, float top, float right, float bottom,
                                  const NOX::GVector2& point);
    // A point of the character's own space carried by matrix.
    static NOX::GVector2 MapPoint(const NOX::GMatrix2D& matrix, float x, float y);

    CQW_ZCharacter(const CQW_ZCharacter&) = delete;
    CQW_ZCharacter& operator=(const CQW_ZCharacter&) = delete;

protected:
    void SetType(EQW_ZCharacterType type) { m_eType = type; }

private:
    friend class CQW_ZCharacterMng;

    // Off the idle list, age -1.
    void LeaveIdleList();

    s32 m_iIdleAge;
    CQW_ZCharacter* m_poNextIdle;
    CQW_ZCharacter* m_poPrevIdle;
    CQW_ZCharacter** m_ppoIdleList;
    CQW_ZCharacterMng* m_poOwner;
    u16 m_usId;
    EQW_ZCharacterType m_eType;
    u8 m_bInitialized;
    s32 m_iReferences;
};
