/*
 * Reference counting and idle-list membership for characters, with the ray, curve and rectangle
 * geometry used for hit tests. The first use initialises a character; releasing the last reference
 * appends it to a doubly linked list whose head lives in the owning table, which ages the entries
 * from there. A character is on that list exactly while its idle age is 0 or more, so links and
 * age must change together. The geometry functions are static and keep no state: a rectangle is
 * mapped to its corners and tested edge by edge with the segment test.
 */
#include "QuibPlayer/Display/CQW_ZCharacter.h"

#include <cmath>

#include "Core/GMatrix2D.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"

CQW_ZCharacter::CQW_ZCharacter(CQW_ZCharacterMng* owner, u16 id)
    : m_iIdleAge(-1), m_poNextIdle(nullptr), m_poPrevIdle(nullptr),
      m_ppoIdleList(owner ? owner->GetIdleListHead() : nullptr), m_poOwner(owner), m_usId(id),
      m_eType(eTYPE_SOUND), m_bInitialized(0), m_iReferences(0) {
    // Registered last, once the id is set: the table reads it to choose the entry.
    if (owner) owner->AddCharacter(this);
}

CQW_ZCharacter::~CQW_ZCharacter() {
    // The subclass is gone already: only the base's part of Uninit can run here.
    if (m_bInitialized) CQW_ZCharacter::Uninit();
}

void CQW_ZCharacter::Uninit() {
    // The reference count is left alone; the cleared flag is what makes the next IncreaseReference
    // call Init again.
    m_bInitialized = 0;
    LeaveIdleList();
}

void CQW_ZCharacter::Init() { m_bInitialized = 1; }

void CQW_ZCharacter::LeaveIdleList() {
    // A negative age means not listed, so repeated calls do nothing.
    if (m_iIdleAge < 0) return;
    if (m_poPrevIdle) {
        m_poPrevIdle->m_poNextIdle = m_poNextIdle;
    } else if (m_ppoIdleList && *m_ppoIdleList == this) {
        *m_ppoIdleList = m_poNextIdle;
    }
    if (m_poNextIdle) m_poNextIdle->m_poPrevIdle = m_poPrevIdle;
    m_poNextIdle = nullptr;
    m_poPrevIdle = nullptr;
    m_iIdleAge = -1;
}

void CQW_ZCharacter::IncreaseReference() {
    // Init is virtual, so a subclass builds its resources here, before the reference is counted.
    if (!m_bInitialized) Init();
    ++m_iReferences;
    LeaveIdleList();
}

void CQW_ZCharacter::DecreaseReference() {
    // Only a count of exactly 0 goes on: from 2 references the first call leaves 1 and returns,
    // the second reaches 0 and appends.
    if (--m_iReferences != 0 || !m_ppoIdleList || m_iIdleAge >= 0) return;
    // Appending at the tail keeps the list ordered from longest idle to newest.
    CQW_ZCharacter* last = *m_ppoIdleList;
    while (last && last->m_poNextIdle) last = last->m_poNextIdle;
    if (last) {
        last->m_poNextIdle = this;
    } else {
        *m_ppoIdleList = this;
    }
    m_poPrevIdle = last;
    m_poNextIdle = nullptr;
    m_iIdleAge = 0;
}

const SQW_ZSpriteDef* CQW_ZCharacter::GetDefinition() { return nullptr; }

bool CQW_ZCharacter::LineIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& a,
                                      const NOX::GVector2& b, NOX::GVector2* out) {
    const float kEpsilon = 0.000001f;
    // Solves p + d t = a + e s. With p (0,0), d (1,0), a (2,-1), b (2,1): den = -2, s = 0.5, t =
    // 2, so the hit is (2,0).
    const float ex = b.x - a.x, ey = b.y - a.y;
    float s, t;
    // Solved along the direction's larger axis; the other case is the same with x and
    // y exchanged.
    if (std::fabs(d.x) > kEpsilon) {
        const float k = ex / d.x;
        const float den = d.y * k - ey;
        // A vanishing denominator means a parallel segment, or one whose ends coincide.
        if (std::fabs(den) < kEpsilon) return false;
        s = ((a.y - p.y) - d.y * (a.x - p.x) / d.x) / den;
        t = (ex * s + (a.x - p.x)) / d.x;
    } else {
        if (std::fabs(d.y) <= kEpsilon) return false;
        const float k = ey / d.y;
        const float den = d.x * k - ex;
        if (std::fabs(den) < kEpsilon) return false;
        s = ((a.x - p.x) - d.x * (a.y - p.y) / d.y) / den;
        t = (ey * s + (a.y - p.y)) / d.y;
    }
    // Written as a negated test so that a NaN in s or t also counts as a miss.
    if (!(s >= 0.0f && s <= 1.0f && t >= 0.0f)) return false;
    if (out) out->Set(p.x + d.x * t, p.y + d.y * t);
    return true;
}

bool CQW_ZCharacter::CurveIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& p0,
                                       const NOX::GVector2& p1, const NOX::GVector2& p2, NOX::GVector2* out) {
    // B(t) = p0 + b t + a t^2.
    const NOX::GVector2 a(p0.x - 2.0f * p1.x + p2.x, p0.y - 2.0f * p1.y + p2.y);
    const NOX::GVector2 b(2.0f * p1.x - 2.0f * p0.x, 2.0f * p1.y - 2.0f * p0.y);
    float qa, qb, qk;
    // The curve is put into the line's equation, giving qa t^2 + qb t + qk = 0. A vertical line
    // has no slope and needs x = p.x instead. There is no sign test along d, so points behind p
    // count too.
    if (d.x == 0.0f) {
        qa = a.x;
        qb = b.x;
        qk = p0.x - p.x;
    } else {
        const float m = d.y / d.x;
        const float q = p.y - m * p.x;
        qa = m * a.x - a.y;
        qb = m * b.x - b.y;
        qk = m * p0.x + q - p0.y;
    }
    float r1, r2;
    // Without a square term the equation is linear; both roots are set equal so that the range
    // test below serves either case.
    if (qa == 0.0f) {
        if (qb == 0.0f) return false;
        r1 = r2 = -qk / qb;
    } else {
        const float disc = qb * qb - 4.0f * qa * qk;
        if (disc < 0.0f) return false;
        const float root = std::sqrt(disc);
        r1 = (-qb + root) / (2.0f * qa);
        r2 = (-qb - root) / (2.0f * qa);
    }
    auto at = [&](float t) { return NOX::GVector2(p0.x + b.x * t + a.x * t * t, p0.y + b.y * t + a.y * t * t); };
    auto distance = [&](const NOX::GVector2& v) { return (v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y); };
    const bool in1 = r1 >= 0.0f && r1 <= 1.0f, in2 = r2 >= 0.0f && r2 <= 1.0f;
    if (!in1 && !in2) return false;
    NOX::GVector2 hit = in1 ? at(r1) : at(r2);
    if (in1 && in2) {
        const NOX::GVector2 second = at(r2);
        if (distance(second) < distance(hit)) hit = second;
    }
    if (out) *out = hit;
    return true;
}

NOX::GVector2 CQW_ZCharacter::MapPoint(const NOX::GMatrix2D& matrix, float x, float y) {
    // Points are row vectors: the translation sits in row 3 of the matrix.
    return NOX::GVector2(x * matrix.m[0][0] + y * matrix.m[1][0] + matrix.m[3][0],
                         x * matrix.m[0][1] + y * matrix.m[1][1] + matrix.m[3][1]);
}

bool CQW_ZCharacter::RectIntersection(const NOX::GMatrix2D& matrix, float left, float top, float right,
                                      float bottom, const NOX::GVector2& origin, const NOX::GVector2& direction,
                                      NOX::GVector2* out) {
    // The first corner is repeated so that edge e always runs from corner e to e + 1.
    const NOX::GVector2 corners[5] = {MapPoint(matrix, left, top), MapPoint(matrix, right, top),
                                      MapPoint(matrix, right, bottom), MapPoint(matrix, left, bottom),
                                      MapPoint(matrix, left, top)};
    bool hit = false;
    float best = 0.0f;
    for (int e = 0; e < 4; ++e) {
        NOX::GVector2 point;
        if (!LineIntersection(origin, direction, corners[e], corners[e + 1], out ? &point : nullptr)) continue;
        // Without an output point the nearest crossing does not matter, so the first one settles
        // it.
        if (!out) return true;
        const float dx = point.x - origin.x, dy = point.y - origin.y;
        const float d = dx * dx + dy * dy;
        if (!hit || d < best) {
            best = d;
            *out = point;
        }
        hit = true;
    }
    return hit;
}

bool CQW_ZCharacter::IsPointInsideRect(const NOX::GMatrix2D& matrix, float left, float top, float right,
                                       float bottom, const NOX::GVector2& point) {
    // The point is taken back into the rectangle's own space, so a rotated or skewed box needs
    // only the plain bounds test. That test expects left <= right and top <= bottom.
    NOX::GMatrix2D inverse = matrix;
    inverse.Invert();
    const NOX::GVector2 p = MapPoint(inverse, point.x, point.y);
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}
