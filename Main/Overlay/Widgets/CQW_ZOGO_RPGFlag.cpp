#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/SViewport.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Display/TQW_Rect.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"

namespace {

const QWchar kNoName[] = u"";
// The camera mode in which the flag stays hidden (the view from the driver's seat).
constexpr int kHiddenCameraMode = 1;

int32_t Rounded(float condition) { return static_cast<int32_t>(condition + 0.001f); }
float Level(float condition) { return condition < 0.01f ? 0.0f : condition < 1.0f ? 1.0f : condition; }

// The box of the name's letters in the name's own units (where its field lays the
// letters out); false for a name without letters.
bool NameInk(CQW_ZPlacedObj* name, TQW_Rect<float>& ink) {
    CQW_ZCharacter* character = name ? name->GetCharacter() : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT) return false;
    CQW_ZEditText* edit = static_cast<CQW_ZEditText*>(character);
    const CQW_ZTextEntry* entry = name->GetTextEntry() ? name->GetTextEntry() : &edit->GetTextEntry();
    const QWchar* text = entry->GetText(edit->GetDictionary());
    int length = 0;
    while (text && text[length]) ++length;
    if (length == 0) return false;
    TQW_Rect<float> laid = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!CQW_ZGfxText::EvaluateBBox(&laid, text, length, edit->GetFont(), edit->GetRect(),
                                    CQW_ZEditText::VerticalAlign(name->GetVAlign()), edit->GetAlign()))
        return false;
    // EvaluateBBox gives x, y, width and height.
    ink = {laid.left, laid.top, laid.left + laid.right, laid.top + laid.bottom};
    return ink.right > ink.left;
}

// The box of the name's letters where they are drawn, in screen pixels: through every
// transform above the name (the flag's, its movie's offset) and the menus' camera.
TQW_Rect<float> DrawnInk(CQW_ZPlacedObj* name, const TQW_Rect<float>& ink) {
    const NOX::GMatrix2D& m = name->GetTransformRec();
    TQW_Rect<float> box = {0.0f, 0.0f, 0.0f, 0.0f};
    bool first = true;
    for (float lx : {ink.left, ink.right})
        for (float ly : {ink.top, ink.bottom}) {
            const NOX::GVector2 p = CQW_ZPlayerCfg::LogicalToScreen(m.m[0][0] * lx + m.m[1][0] * ly + m.m[3][0],
                                                                    m.m[0][1] * lx + m.m[1][1] * ly + m.m[3][1]);
            if (first || p.x < box.left) box.left = p.x;
            if (first || p.x > box.right) box.right = p.x;
            if (first || p.y < box.top) box.top = p.y;
            if (first || p.y > box.bottom) box.bottom = p.y;
            first = false;
        }
    return box;
}

// The name's laid-out line where it is drawn, in screen pixels: its letters with the
// line's room about them, which is what keeps clear of the head-up's readouts and panels;
// the letters' own box while the line is not laid out.
TQW_Rect<float> DrawnLine(CQW_ZPlacedObj* name, const TQW_Rect<float>& letters) {
    CQW_ZEditText* edit = static_cast<CQW_ZEditText*>(name->GetCharacter());
    const TQW_Rect<float> line = edit->GetTextRect(name);
    if (!(line.right > line.left) || !(line.bottom > line.top)) return letters;
    return DrawnInk(name, line);
}

// The box, in screen pixels, of what a shown object draws: a shape's bounds, an edit
// text's field, a clip's shown pieces together; false when it draws none of these.
bool DrawnBounds(CQW_ZPlacedObj* obj, TQW_Rect<float>& box) {
    if (!obj || !obj->IsVisible()) return false;
    CQW_ZCharacter* character = obj->GetCharacter();
    const int type = character ? character->GetType() : -1;
    if (type == CQW_ZCharacter::eTYPE_SHAPE) {
        const CQW_ZShape* shape = static_cast<CQW_ZShape*>(character);
        box = DrawnInk(obj, {shape->GetLeft(), shape->GetTop(), shape->GetRight(), shape->GetBottom()});
        return true;
    }
    if (type == CQW_ZCharacter::eTYPE_EDIT_TEXT) {
        box = DrawnInk(obj, static_cast<CQW_ZEditText*>(character)->GetRect());
        return true;
    }
    bool any = false;
    for (CQW_ZPlacedObj* child = obj->GetFirstChild(); child; child = child->GetNext()) {
        TQW_Rect<float> part;
        if (!DrawnBounds(child, part)) continue;
        if (!any) box = part;
        box.left = std::min(box.left, part.left);
        box.top = std::min(box.top, part.top);
        box.right = std::max(box.right, part.right);
        box.bottom = std::max(box.bottom, part.bottom);
        any = true;
    }
    return any;
}

// How far one unit of the flag's position moves it on the screen, in pixels.
NOX::GVector2 PixelsPerUnit(CQW_ZPlacedObj* flag) {
    float sx = 1.0f, sy = 1.0f;
    if (CQW_ZPlacedObj* parent = flag->GetParent()) {
        const NOX::GMatrix2D& m = parent->GetTransformRec();
        sx = m.m[0][0];
        sy = m.m[1][1];
    } else if (const CQW_ZDisplayList* list = flag->GetDisplayList()) {
        sx = list->GetDrawMatrix().m[0];
        sy = list->GetDrawMatrix().m[5];
    }
    return NOX::GVector2(sx * CQW_ZPlayerCfg::s_vSizeRatio.x, sy * CQW_ZPlayerCfg::s_vSizeRatio.y);
}

// The shift that brings [low, high] inside [from, to] (none when it is inside; its
// start at from when it is wider).
float ShiftInto(float low, float high, float from, float to) {
    if (low < from) return from - low;
    if (high > to) return (high - low > to - from) ? from - low : to - high;
    return 0.0f;
}

CQW_RPG_System* Career() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

}  // namespace

CQW_ZOGO_RPGFlag::CQW_ZOGO_RPGFlag()
    : CQW_ZFrameInterface(kName), m_oBar("MOV_driver_cond", "SHP_max", "SHP_not_avail", "SHP_cur_driver"),
      m_oName("TXT_name"), m_iNames(0), m_bShowNames(true), m_poOpponent(nullptr), m_poOwn(nullptr),
      m_iCareerMaxDriver(0), m_iOppMaxDriver(0), m_iOppDriver(0), m_iOppMaxCar(0), m_iOppCar(0), m_iOppCarShown(-1),
      m_bHasData(false), m_bActive(true), m_bInRange(true), m_poRace(nullptr), m_eMode(eMode_BarAndName),
      m_iShownIndex(-1), m_bNamesPrepared(false), m_fViewDistance(0.0f), m_fAlpha(255.0f), m_fFadeSpeed(0.0f),
      m_fFadeDelay(0.0f), m_bFadingIn(false), m_bFadingOut(false), m_bWhole(false), m_iPulseStep(0) {
    CQW_RPG_System* career = Career();
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    m_poRace = dynasty ? dynasty->GetSelectedRace() : nullptr;
    if (career) m_fViewDistance = career->GetGeneralPars().fMaxDistViewCond;
    for (CDUX_ZOTextEntry& name : m_aoNames) name.SetText(kNoName, false);
    if (m_poRace) {
        const int runners = m_poRace->GetTotalNumberOfRunners();
        m_iNames = runners < kNames ? (runners > 0 ? runners : 0) : kNames;
        // A slot no table names stays empty.
        for (int i = 0; i < m_iNames; ++i) {
            const QWchar* name = m_poRace->GetGridDriverName(i);
            m_aoNames[i].SetText(name ? name : kNoName, true);
        }
    }
}

CQW_ZOGO_RPGFlag::~CQW_ZOGO_RPGFlag() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

bool CQW_ZOGO_RPGFlag::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, kName) == 0) return SetCallbackObj(obj);
    if (!CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    if (m_oBar.RegisterObj(obj, name)) {
        m_oBar.PrepareBlink();
        return true;
    }
    if (!m_bShowNames || strcasecmp(name, "TXT_name") != 0) return false;
    m_oName.SetCallbackObj(obj);
    obj->SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
    if (!m_bNamesPrepared) {
        CAbsRace* race = CQW_RaceView::GetRace();
        const int cars = race ? race->GetNumVehicles() : m_iNames;
        for (int i = 0; i < cars && i < kNames; ++i) obj->CreateText(m_aoNames[i]);
        m_bNamesPrepared = true;
    }
    return true;
}

void CQW_ZOGO_RPGFlag::SetTarget(CQW_BaseVehicle* opponent, CQW_BaseVehicle* own) {
    m_poOpponent = opponent;
    m_poOwn = own;
    if (!opponent || !own) return;
    const CQW_PlayComponent* play = opponent->GetPlayComponent();
    float max = 0.0f;
    m_iCareerMaxDriver = static_cast<int32_t>(CQW_ZOGO_RPG::CareerMaxDriverCondition());
    m_iOppDriver = play ? static_cast<int32_t>(play->GetDriverCondition()) : 0;
    const float car = play ? play->GetCarCondition(&max) : 0.0f;
    m_iOppMaxCar = static_cast<int32_t>(max);
    m_iOppCar = static_cast<int32_t>(car);
    m_iOppCarShown = -1;
    m_bHasData = true;
}

int CQW_ZOGO_RPGFlag::EffectiveAlpha(const CQW_ZPlacedObj* obj) {
    const CQW_ZCXForm c = obj->HasCXForm() ? obj->GetCXForm() : CQW_ZCXForm::Identity();
    const int a = c.sAlphaAdd + c.sAlphaMult * 255 / 256;
    return a < 255 ? a : 255;
}

void CQW_ZOGO_RPGFlag::SetCXFormAlpha(int alpha) {
    CQW_ZPlacedObj* flag = m_poObj;
    CQW_ZPlacedObj* bar = m_oBar.GetCallbackObj();
    if (!flag || !bar) return;
    auto setMult = [](CQW_ZPlacedObj* obj, int mult) {
        CQW_ZCXForm c = obj->HasCXForm() ? obj->GetCXForm() : CQW_ZCXForm::Identity();
        c.sAlphaMult = static_cast<s16>(mult);
        obj->SetCXForm(c);
    };
    if (m_bWhole) {
        if (alpha != EffectiveAlpha(bar)) setMult(bar, 256);
        if (alpha != EffectiveAlpha(flag)) setMult(flag, alpha);
    } else if (alpha != EffectiveAlpha(bar)) {
        setMult(bar, alpha);
    }
}

void CQW_ZOGO_RPGFlag::FadeIn(float duration, float delay) {
    m_bFadingOut = false;
    m_fFadeDelay = delay;
    m_bFadingIn = true;
    m_fFadeSpeed = duration > 0.0f ? (256.0f - m_fAlpha) / duration : 0.0f;
}

void CQW_ZOGO_RPGFlag::FadeOut(float duration, float delay) {
    m_bFadingIn = false;
    m_fFadeDelay = delay;
    m_bFadingOut = true;
    m_fFadeSpeed = duration > 0.0f ? -m_fAlpha / duration : 0.0f;
}

void CQW_ZOGO_RPGFlag::Hide() {
    if (m_poObj) m_poObj->SetVisible(false);
}

void CQW_ZOGO_RPGFlag::StepPulse() {
    const CQW_PlayComponent* play = m_poOpponent ? m_poOpponent->GetPlayComponent() : nullptr;
    const int32_t d = play ? static_cast<int32_t>(play->GetDriverCondition()) : 0;
    if (d == m_iCareerMaxDriver) m_iPulseStep = 0;
    if (m_poOpponent && d > 0 && m_iPulseStep == 0) {
        SetCXFormAlpha(256);
        m_bWhole = true;
        return;
    }
    switch (m_iPulseStep) {
    case 0:
        FadeOut(kPulseTime, 0.0f);
        m_bWhole = false;
        m_iPulseStep = 1;
        break;
    case 1:
        if (!m_bFadingOut) m_iPulseStep = 2;
        break;
    case 2:
        FadeIn(kPulseTime, 0.0f);
        m_iPulseStep = 3;
        break;
    default:
        if (!m_bFadingIn) m_iPulseStep = 0;
        break;
    }
}

void CQW_ZOGO_RPGFlag::StepFade(float dt) {
    if (!m_bFadingIn && !m_bFadingOut) return;
    if (m_fFadeDelay > 0.0f) {
        m_fFadeDelay -= dt;
        return;
    }
    const float next = m_fAlpha + m_fFadeSpeed * dt;
    float passed = m_fAlpha;
    if (m_bFadingOut && next < 0.0f) {
        passed = 0.0f;
        m_bFadingOut = false;
        m_fAlpha = 0.0f;
    } else if (m_bFadingIn && next > 256.0f) {
        passed = 256.0f;
        m_bFadingIn = false;
        m_fAlpha = 256.0f;
    } else {
        m_fAlpha = next;
    }
    SetCXFormAlpha(static_cast<int>(passed));
}

bool CQW_ZOGO_RPGFlag::Place() {
    CAbsRace* race = CQW_RaceView::GetRace();
    // The camera of the own car's player: on a split screen player p's half is filmed by
    // the race's camera manager p (the head-up views add theirs in player order); race
    // camera 0 would mark where player 0 sees the car.
    int player = 0;
    for (int p = 0; race && p < race->GetNumHumans(); ++p)
        if (race->GetHumanVehicle(p) == m_poOwn) player = p;
    CCameraMng* manager = race ? race->GetCameraMng(player) : nullptr;
    NOX::CCamera* camera = manager ? manager->GetEngineCamera() : nullptr;
    CQW_PhysicsComponent* body = m_poOpponent->GetPhysicsComponent();
    if (!camera || !body) {
        Hide();
        return false;
    }
    NOX::GVector3 up;
    body->RotateVector(up, NOX::GVector3(0.0f, 1.0f, 0.0f));
    const NOX::GVector3 point = body->GetCM() + up * kHeight;
    // The camera's own projection gives pixels of its viewport (from the viewport's
    // corner), already divided by w; the movie places in logical units of the screen.
    NOX::GVector2 pixel;
    if (!camera->ProjectPoint(point, pixel)) {
        Hide();
        return false;
    }
    // Off the player's share of the screen (the whole screen for one player), the flag
    // would stand over another player's picture.
    const NOX::SViewport& view = camera->GetViewport();
    const bool inside = pixel.x >= 0.0f && pixel.x <= static_cast<float>(view.width) && pixel.y >= 0.0f &&
                        pixel.y <= static_cast<float>(view.height);
    const NOX::GVector2& logical = CQW_ZPlayerCfg::s_vLogicalSize;
    const NOX::GVector2& screen = CQW_ZPlayerCfg::s_vScreenSize;
    float x = screen.x > 0.0f ? (pixel.x + static_cast<float>(view.x)) * logical.x / screen.x : -1.0f;
    float y = screen.y > 0.0f ? (pixel.y + static_cast<float>(view.y)) * logical.y / screen.y : -1.0f;
    if (!inside || x < 0.0f || x > logical.x || y < 0.0f || y > logical.y) {
        Hide();
        if (CQW_ZPlacedObj* name = m_oName.GetCallbackObj()) name->SetVisible(false);
        return false;
    }
    // The flag's movie may be drawn moved (player 1's layout lies below player 0's): its
    // own coordinates are the screen's less that offset.
    const CQW_ZDisplayList* list = m_poObj->GetDisplayList();
    const float offsetX = list ? list->GetOffsetX() : 0.0f, offsetY = list ? list->GetOffsetY() : 0.0f;
    m_poObj->SetPosition(x - offsetX, y - offsetY);
    // The driver's name stays on the player's share of the screen: near its edge the flag
    // moves in just far enough. Measured where the letters are drawn (the menus' camera
    // shows the flag lower by its offset, the flag's movie may be moved or scaled).
    CQW_ZPlacedObj* name = m_oName.GetCallbackObj();
    TQW_Rect<float> ink;
    if (NameInk(name, ink)) {
        const TQW_Rect<float> drawn = DrawnInk(name, ink);
        const float dx = ShiftInto(drawn.left, drawn.right, static_cast<float>(view.x),
                                   static_cast<float>(view.x + view.width));
        const float dy = ShiftInto(drawn.top, drawn.bottom, static_cast<float>(view.y),
                                   static_cast<float>(view.y + view.height));
        const NOX::GVector2 unit = PixelsPerUnit(m_poObj);
        const float ddy = dy + ClearOfReadout(DrawnLine(name, drawn), dx, dy, view);
        if ((dx != 0.0f || ddy != 0.0f) && unit.x > 0.0f && unit.y > 0.0f)
            m_poObj->SetPosition(x - offsetX + dx / unit.x, y - offsetY + ddy / unit.y);
    }
    return true;
}

float CQW_ZOGO_RPGFlag::ClearOfReadout(const TQW_Rect<float>& drawn, float dx, float dy,
                                       const NOX::SViewport& view) const {
    // A car ahead low on the right puts its driver's name over the rev counter's gear,
    // which the player reads at a glance, and one high on the screen over the panels of
    // the times and the positions: the name moves just off them, towards the middle of
    // the picture (up from what stands in its lower half, down from what stands in its
    // upper half), or the other way where that has no room.
    constexpr int kMostKept = 1 + CQW_ZOGO_RPGFlag::kPanelsKept;
    TQW_Rect<float> kept[kMostKept];
    int count = 0;
    CQW_ZPlacedObj* readout = m_poClearOf ? m_poClearOf->GetCallbackObj() : nullptr;
    CQW_ZCharacter* character = readout ? readout->GetCharacter() : nullptr;
    if (readout && readout->IsVisible() && character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT)
        kept[count++] = DrawnInk(readout, static_cast<CQW_ZEditText*>(character)->GetRect());
    for (int i = 0; i < m_iPanels && i < kPanelsKept; ++i) {
        TQW_Rect<float> box;
        if (DrawnBounds(m_poPanels[i].GetCallbackObj(), box)) kept[count++] = box;
    }
    const TQW_Rect<float> name = {drawn.left + dx, drawn.top + dy, drawn.right + dx, drawn.bottom + dy};
    // Touching edges do not overlap (a name moved just off a box ends on its edge).
    constexpr float kTouch = 0.01f;
    auto overAny = [&](float shift) {
        for (int i = 0; i < count; ++i)
            if (name.right > kept[i].left && name.left < kept[i].right && name.bottom + shift > kept[i].top + kTouch &&
                name.top + shift < kept[i].bottom - kTouch)
                return true;
        return false;
    };
    if (!overAny(0.0f)) return 0.0f;
    const float top = static_cast<float>(view.y), bottom = static_cast<float>(view.y + view.height);
    const float middle = 0.5f * (top + bottom);
    // The shortest shift towards the middle that frees the name, else the shortest the
    // other way; none when neither stays on the player's share of the screen.
    bool found = false, foundInwards = false;
    float best = 0.0f;
    for (int i = 0; i < count; ++i) {
        const bool low = kept[i].top + kept[i].bottom > 2.0f * middle;
        for (float shift : {kept[i].top - name.bottom, kept[i].bottom - name.top}) {
            if (name.top + shift < top - kTouch || name.bottom + shift > bottom + kTouch || overAny(shift)) continue;
            const bool inwards = (shift < 0.0f) == low;
            if (found && (foundInwards && !inwards)) continue;
            if (!found || (inwards && !foundInwards) || std::fabs(shift) < std::fabs(best)) {
                best = shift;
                foundInwards = inwards;
            }
            found = true;
        }
    }
    return found ? best : 0.0f;
}

void CQW_ZOGO_RPGFlag::Frame(float dt) {
    if (!m_bHasData || !m_bActive) return;
    StepPulse();
    StepFade(dt);
    if (!m_poOpponent || !m_poOwn) {
        Hide();
        return;
    }
    CQW_CameraComponent* cameras = static_cast<CQW_CameraComponent*>(m_poOwn->GetCameraComponent());
    CCameraItem* item = cameras ? cameras->GetCameraItem() : nullptr;
    if (item && item->GetEffectiveMode() == kHiddenCameraMode) {
        Hide();
        return;
    }
    CQW_PhysicsComponent* a = m_poOpponent->GetPhysicsComponent();
    CQW_PhysicsComponent* b = m_poOwn->GetPhysicsComponent();
    if (a && b) {
        const NOX::GVector3 d = a->GetCM() - b->GetCM();
        if (d.Dot(d) > m_fViewDistance * m_fViewDistance) {
            m_bInRange = false;
            Hide();
            return;
        }
    }
    m_bInRange = true;

    const CQW_PlayComponent* play = m_poOpponent->GetPlayComponent();
    float max = 0.0f;
    const float condition = play ? play->GetCarCondition(&max) : 0.0f;
    m_iOppDriver = play ? static_cast<int32_t>(play->GetDriverCondition()) : 0;
    m_iOppCar = Rounded(condition);
    if (m_iOppCar != m_iOppCarShown || (m_iOppCar == 0 && m_iOppCarShown == 0)) {
        const float full = static_cast<float>(m_iOppMaxCar);
        m_oBar.SetSize(full > 0.0f ? Level(condition) / full : 0.0f, CQW_ZOGO_Bar::ePic_Current);
        if (m_iOppCarShown != -1 && m_iOppCarShown < m_iOppCar) m_oBar.ActivateBlinkEffect(3);
        m_iOppCarShown = m_iOppCar;
    }
    m_oBar.Frame(dt);

    // The opponent's name first: the flag is placed to keep it on the screen.
    const int index = play ? play->GetVehicleIndex() : -1;
    CQW_ZPlacedObj* name = m_oName.GetCallbackObj();
    if (index != m_iShownIndex) {
        m_iShownIndex = index;
        CQW_ZTextEntry& text = m_oName.GetText();
        text.SetText(index >= 0 && index < kNames ? m_aoNames[index].m_pwszLiteral : kNoName, false);
        text.m_bChanged = 1;
        if (name) CDUX_ZOTextEntry::ShowIn(name, &text);
    }
    if (!Place()) return;
    // Placed over the opponent: the flag shows (also when it comes back into range
    // with the same opponent).
    m_poObj->SetVisible(true);
    if (name) name->SetVisible(true);
    if (CQW_ZPlacedObj* bar = m_oBar.GetCallbackObj()) bar->SetVisible(m_eMode == eMode_BarAndName);
}
