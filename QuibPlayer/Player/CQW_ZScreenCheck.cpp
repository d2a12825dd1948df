#include "QuibPlayer/Player/CQW_ZScreenCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Core/CLog.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Text/QUIB.h"

namespace {

// Layout and screen positions are floats: a pixel's rounding is no fault.
constexpr float kSlack = 1.0f;

// UTF-8 of a menu text, for the log.
std::string Utf8(const QWchar* text) {
    std::string out;
    for (; text && *text; ++text) {
        const u32 c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool Equal(const QWchar* a, const QWchar* b) {
    if (!a || !b) return false;
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// The rectangle's four corners under the matrix, boxed again.
TQW_Rect<float> Map(const NOX::GMatrix2D& m, const TQW_Rect<float>& r) {
    const NOX::GVector2 p[4] = {CQW_ZCharacter::MapPoint(m, r.left, r.top), CQW_ZCharacter::MapPoint(m, r.right, r.top),
                                CQW_ZCharacter::MapPoint(m, r.left, r.bottom),
                                CQW_ZCharacter::MapPoint(m, r.right, r.bottom)};
    TQW_Rect<float> out = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (const NOX::GVector2& q : p) {
        out.left = std::min(out.left, q.x), out.top = std::min(out.top, q.y);
        out.right = std::max(out.right, q.x), out.bottom = std::max(out.bottom, q.y);
    }
    return out;
}

std::string Box(const TQW_Rect<float>& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.0f,%.0f-%.0f,%.0f", r.left, r.top, r.right, r.bottom);
    return buffer;
}

// Whether the object shows a picture: a bitmap, or a shape filled with one.
bool IsPicture(const CQW_ZCharacter* character) {
    if (!character) return false;
    if (character->GetType() == CQW_ZCharacter::eTYPE_BITMAP) return true;
    if (character->GetType() != CQW_ZCharacter::eTYPE_SHAPE) return false;
    // Once placed, a shape keeps its fills as strips: a textured one is a picture.
    const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(character);
    for (u16 i = 0; i < shape->GetPolygonCount(); ++i) {
        if (shape->GetPolygonSubPoly(i)->GetTexture()) return true;
    }
    return false;
}

// The screen box of a shape filled in opaque colours only, drawn opaque: a panel
// that hides what lies under it. False for anything else.
bool OpaquePanel(CQW_ZPlacedObj* obj, TQW_Rect<float>* out) {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_SHAPE) return false;
    const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(character);
    if (!shape->GetPolygonCount()) return false;
    for (u16 i = 0; i < shape->GetPolygonCount(); ++i) {
        const CQW_ZSubPoly* strip = shape->GetPolygonSubPoly(i);
        if (strip->GetTexture() || !strip->GetBaseColors()) return false;
        for (u32 v = 0; v < strip->GetVertexCount(); ++v) {
            if (strip->GetBaseColors()[v].a != 255) return false;
        }
    }
    bool apply = false;
    const CQW_ZCXForm& cxform = obj->GetCXFormRec(&apply);
    if (apply && cxform.sAlphaAdd + ((255 * cxform.sAlphaMult) >> 8) < 255) return false;
    *out = Map(obj->GetTransformRec(), {shape->GetLeft(), shape->GetTop(), shape->GetRight(), shape->GetBottom()});
    return true;
}

// A button the focus can reach: focusable in a movie whose navigation is active.
bool IsReachableButton(CQW_ZPlacedObj* obj) {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_BUTTON) return false;
    CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(obj);
    if (!button || !button->IsFocusable()) return false;
    CQW_ZNavigationMng* navigation = button->GetNavigationMng();
    return navigation && navigation->IsActive();
}

// A button pressed by its own pad command ("PCBTN_BACK", "PCBTN_confirm": the reserved
// names, in any case): the focus never reaches it, yet the player sees it on the screen
// and must be told which pad button it stands for.
bool IsCommandButton(CQW_ZPlacedObj* obj) {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_BUTTON) return false;
    const char* name = obj->GetName();
    static const char kPrefix[] = "PCBTN_";
    for (size_t i = 0; i + 1 < sizeof kPrefix; ++i) {
        if (!name || std::toupper(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
    }
    return true;
}

// Whether a shape drawn for the object leaves ink the player can see: some colour not
// wholly transparent (or a picture) under a colour transform that keeps it, and a box at
// least partly on the logical screen. A button drawn in no colour (there only to be
// pressed) or parked off the screen shows nothing.
bool ShowsInk(CQW_ZPlacedObj* obj) {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    if (!character) return false;
    if (character->GetType() == CQW_ZCharacter::eTYPE_BITMAP) return true;
    if (character->GetType() != CQW_ZCharacter::eTYPE_SHAPE) return false;
    const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(character);
    bool ink = false;
    for (u16 i = 0; i < shape->GetPolygonCount() && !ink; ++i) {
        const CQW_ZSubPoly* strip = shape->GetPolygonSubPoly(i);
        if (strip->GetTexture() || !strip->GetBaseColors()) ink = true;
        for (u32 v = 0; v < strip->GetVertexCount() && !ink; ++v) ink = strip->GetBaseColors()[v].a > 0;
    }
    if (!ink) return false;
    bool apply = false;
    const CQW_ZCXForm& cxform = obj->GetCXFormRec(&apply);
    if (apply && cxform.sAlphaAdd + ((255 * cxform.sAlphaMult) >> 8) <= 0) return false;
    const TQW_Rect<float> box =
        Map(obj->GetTransformRec(), {shape->GetLeft(), shape->GetTop(), shape->GetRight(), shape->GetBottom()});
    const float width = CQW_ZPlayerCfg::s_vLogicalSize.x, height = CQW_ZPlayerCfg::s_vLogicalSize.y;
    return box.right > 0.0f && box.left < width && box.bottom > 0.0f && box.top < height;
}

}  // namespace

CQW_ZScreenCheck& CQW_ZScreenCheck::Instance() {
    static CQW_ZScreenCheck s_oCheck;
    return s_oCheck;
}

CQW_ZScreenCheck* CQW_ZScreenCheck::Active() {
    return Host::GetSettings().screenCheck ? &Instance() : nullptr;
}

const char* CQW_ZScreenCheck::KindName(EKind kind) {
    switch (kind) {
    case eUNDEFINED_TEXT:
        return "undefined text";
    case eMISSING_GLYPH:
        return "no glyph";
    case eOUTSIDE_BOX:
        return "outside its box";
    case eOFF_SCREEN:
        return "off the screen";
    case eOVERLAP:
        return "over another text";
    case eUNLABELLED_BUTTON:
        return "button without label";
    }
    return "?";
}

std::string CQW_ZScreenCheck::ObjectPath(const CQW_ZPlacedObj* obj) {
    std::string path;
    for (const CQW_ZPlacedObj* o = obj; o; o = o->GetParent()) {
        const char* name = o->GetName();
        const std::string part = name && name[0] ? std::string(name) : "@" + std::to_string(o->GetDepth());
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

std::string CQW_ZScreenCheck::MovieName(const CQW_ZPlacedObj* obj) {
    const CQW_ZDisplayList* list = obj ? obj->GetDisplayList() : nullptr;
    const CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    const char* name = movie ? movie->GetName() : nullptr;
    return name ? name : "";
}

void CQW_ZScreenCheck::BeginFrame(u32 frame) {
    m_uiFrame = frame;
    m_bOpen = true;
    m_uiOrder = 0;
    m_oTexts.clear();
    m_oCovers.clear();
    m_oButtons.clear();
}

void CQW_ZScreenCheck::Report(EKind kind, const CQW_ZPlacedObj* obj, const std::string& detail,
                              const CQW_ZPlacedObj* other) {
    const std::string movie = MovieName(obj), object = ObjectPath(obj);
    // One fault of one object is one finding, however its text or place changes from
    // frame to frame (a name that scrolls off, a time that counts).
    const std::string with = other ? MovieName(other) + "/" + ObjectPath(other) : std::string();
    for (SFinding& f : m_oFindings) {
        if (f.eKind == kind && f.movie == movie && f.object == object && f.with == with) {
            ++f.uiFrames;
            return;
        }
    }
    m_oFindings.push_back({kind, m_uiFrame, movie, object, detail, with, 1});
    NOX::CLog::OnConsole("ScreenCheck: frame %u movie \"%s\" object \"%s\": %s: %s\n", m_uiFrame, movie.c_str(),
                         object.c_str(), KindName(kind), detail.c_str());
}

void CQW_ZScreenCheck::MarkLabelled() {
    if (!m_oButtons.empty()) m_oButtons.back().bLabelled = true;
}

void CQW_ZScreenCheck::NoteText(CQW_ZPlacedObj* obj, const CQW_ZEditText* field, const CQW_ZGfxText* block,
                                const NOX::GMatrix2D& matrix, bool visible) {
    if (!m_bOpen || !obj || !field || !block || !visible) return;
    const CQW_ZGfxText::SLayoutReport& layout = block->GetLayoutReport();
    const QWchar* text = layout.pwszText;
    if (!text || !text[0]) return;
    const std::string shown = Utf8(text);
    if (text == QUIB::UNDEFINED_TEXT || Equal(text, QUIB::UNDEFINED_TEXT)) {
        Report(eUNDEFINED_TEXT, obj, shown);
        // Its layout says nothing more of the screen than that.
        MarkLabelled();
        return;
    }
    if (layout.uiMissing) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(layout.wFirstMissing));
        Report(eMISSING_GLYPH, obj, std::to_string(layout.uiMissing) + " in \"" + shown + "\", first " + code);
    }
    TQW_Rect<float> ink;
    if (!block->GetInkRect(&ink)) {
        if (layout.bCut) Report(eOUTSIDE_BOX, obj, "\"" + shown + "\" does not fit at all");
        return;
    }
    MarkLabelled();
    const CQW_ZFont* font = field->GetFont();
    const float sx = font ? font->GetHorizontalScale() : 1.0f, sy = font ? font->GetVerticalScale() : 1.0f;
    const TQW_Rect<float>& rect = field->GetRect();
    const TQW_Rect<float> box = {rect.left * sx, rect.top * sy, rect.right * sx, rect.bottom * sy};
    if (layout.bCut) {
        Report(eOUTSIDE_BOX, obj, "\"" + shown + "\" cut short by its box " + Box(box));
    } else if (ink.left < box.left - kSlack || ink.right > box.right + kSlack || ink.top < box.top - kSlack ||
               ink.bottom > box.bottom + kSlack) {
        Report(eOUTSIDE_BOX, obj, "\"" + shown + "\" laid out at " + Box(ink) + ", its box " + Box(box));
    }
    const TQW_Rect<float> screen = Map(matrix, ink);
    const float width = CQW_ZPlayerCfg::s_vLogicalSize.x, height = CQW_ZPlayerCfg::s_vLogicalSize.y;
    const bool seen = screen.right > 0.0f && screen.left < width && screen.bottom > 0.0f && screen.top < height;
    if (!seen) return;
    if (screen.left < -kSlack || screen.top < -kSlack || screen.right > width + kSlack ||
        screen.bottom > height + kSlack) {
        Report(eOFF_SCREEN, obj, "\"" + shown + "\" at " + Box(screen));
    }
    m_oTexts.push_back({obj, shown, screen, ++m_uiOrder});
}

void CQW_ZScreenCheck::EnterObject(CQW_ZPlacedObj* obj) {
    if (!m_bOpen || !obj) return;
    const bool reachable = IsReachableButton(obj);
    if (reachable || IsCommandButton(obj)) {
        // A button faded out whole (a bar nobody touched for a while) shows no face, and its
        // label is not drawn either: it is checked while it can be seen.
        bool apply = false;
        const CQW_ZCXForm& cxform = obj->GetCXFormRec(&apply);
        if (apply && cxform.sAlphaAdd + ((255 * cxform.sAlphaMult) >> 8) <= 0) return;
        // A command button counts once its face shows some ink on the screen.
        m_oButtons.push_back({obj, false, reachable});
        return;
    }
    if (!m_oButtons.empty() && !m_oButtons.back().bSeen && ShowsInk(obj)) m_oButtons.back().bSeen = true;
    if (IsPicture(obj->GetCharacter())) MarkLabelled();
    TQW_Rect<float> panel;
    if (OpaquePanel(obj, &panel)) m_oCovers.push_back({panel, ++m_uiOrder});
}

void CQW_ZScreenCheck::LeaveObject(CQW_ZPlacedObj* obj) {
    if (!m_bOpen || m_oButtons.empty() || m_oButtons.back().poObj != obj) return;
    const SButton button = m_oButtons.back();
    m_oButtons.pop_back();
    if (!button.bLabelled && button.bSeen) Report(eUNLABELLED_BUTTON, obj, "no text or picture on its face");
    if (m_oButtons.empty()) return;
    // A button inside another is part of the outer one's face: its label labels the
    // outer one too, and its ink shows it.
    if (button.bLabelled) MarkLabelled();
    if (button.bSeen) m_oButtons.back().bSeen = true;
}

void CQW_ZScreenCheck::EndFrame() {
    if (!m_bOpen) return;
    m_bOpen = false;
    for (size_t i = 0; i < m_oTexts.size(); ++i) {
        for (size_t j = i + 1; j < m_oTexts.size(); ++j) {
            const SText &a = m_oTexts[i], &b = m_oTexts[j];
            if (a.poObj == b.poObj) continue;
            const float w = std::min(a.oScreen.right, b.oScreen.right) - std::max(a.oScreen.left, b.oScreen.left);
            const float h = std::min(a.oScreen.bottom, b.oScreen.bottom) - std::max(a.oScreen.top, b.oScreen.top);
            if (w <= kSlack || h <= kSlack) continue;
            const TQW_Rect<float> both = {std::max(a.oScreen.left, b.oScreen.left), std::max(a.oScreen.top, b.oScreen.top),
                                          std::min(a.oScreen.right, b.oScreen.right),
                                          std::min(a.oScreen.bottom, b.oScreen.bottom)};
            const bool hidden = std::any_of(m_oCovers.begin(), m_oCovers.end(), [&](const SCover& c) {
                return c.uiOrder > a.uiOrder && c.uiOrder < b.uiOrder && c.oScreen.left <= both.left &&
                       c.oScreen.top <= both.top && c.oScreen.right >= both.right && c.oScreen.bottom >= both.bottom;
            });
            if (hidden) continue;
            Report(eOVERLAP, b.poObj,
                   "\"" + b.text + "\" at " + Box(b.oScreen) + " over \"" + a.text + "\" of \"" + MovieName(a.poObj) +
                       "\" object \"" + ObjectPath(a.poObj) + "\" at " + Box(a.oScreen),
                   a.poObj);
        }
    }
    m_oTexts.clear();
    m_oCovers.clear();
    m_oButtons.clear();
}

std::string CQW_ZScreenCheck::Report() const {
    std::string out;
    for (const SFinding& f : m_oFindings) {
        out += "frame " + std::to_string(f.uiFrame) + " movie \"" + f.movie + "\" object \"" + f.object +
               "\": " + KindName(f.eKind) + ": " + f.detail + " (" + std::to_string(f.uiFrames) + " frames)\n";
    }
    return out;
}

void CQW_ZScreenCheck::Clear() {
    m_oFindings.clear();
    m_oTexts.clear();
    m_oCovers.clear();
    m_oButtons.clear();
    m_bOpen = false;
}
