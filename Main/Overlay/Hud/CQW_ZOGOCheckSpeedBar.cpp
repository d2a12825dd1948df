/*
 * Drives a gauge that compares the car's speed with a cap and with the speed wanted at the next
 * check point. SetInfo fixes the units and the cap, RegisterObj binds the movie's objects, and
 * Frame then recomputes the bar, the mark and two of the texts. The unit names are written once,
 * when the bar binds, so SetInfo has to run before the objects are registered. Texts live in the
 * widget's own buffers, which Refresh passes on to the bound objects.
 */
#include "Main/Overlay/Hud/CQW_ZOGOCheckSpeedBar.h"

#include <strings.h>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWFormat.h"
#include "GenericLib/QWHash.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"

namespace {
// The order must match EText, which indexes the names, buffers and texts alike; eText_Speed is
// therefore bound to "TXT_limit".
const char* const kTextNames[CQW_ZOGOCheckSpeedBar::kTexts] = {"TXT_sppedunit", "TXT_unit", "TXT_dist", "TXT_limit"};
const QWchar kDigits[] = u"0123456789";
}  // namespace

CQW_ZOGOCheckSpeedBar::CQW_ZOGOCheckSpeedBar()
    : CQW_ZOGO_GenericChallengeObject(kName, false), m_poCar(nullptr), m_bActive(true), m_bMetric(true),
      m_poDictionary(nullptr), m_awTexts(), m_fSpeedCap(0.0f) {
    m_oBar.SetName("SHP_barra");
    m_oLimit.SetName("SHP_limit");
    for (int i = 0; i < kTexts; ++i) m_aoTexts[i].SetName(kTextNames[i]);
}

CQW_ZOGOCheckSpeedBar::~CQW_ZOGOCheckSpeedBar() {
    // The texts' objects may outlive the widget: they must not keep its buffers.
    for (CDUX_ZOText& text : m_aoTexts)
        if (CQW_ZPlacedObj* obj = text.GetCallbackObj())
            if (obj->GetTextEntry() == &text.GetText()) obj->SetTextEntry(nullptr);
}

void CQW_ZOGOCheckSpeedBar::SetInfo(CQW_BaseVehicle* car, CQW_ZView*, float speedCap) {
    m_poCar = car;
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CDUXSettings* settings = model ? model->GetSettings() : nullptr;
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    // Without options the display is metric.
    m_bMetric = options ? options->iSpeedUnitInKmh != 0 : true;
    // The cap is stored in display units, as Frame's speeds are: 50 m/s becomes 180 km/h.
    m_fSpeedCap = speedCap * (m_bMetric ? kMsToKmh : kMsToMph);
}

void CQW_ZOGOCheckSpeedBar::Refresh(int text) {
    CQW_ZTextEntry& entry = m_aoTexts[text].GetText();
    entry.SetText(m_awTexts[text], false);
    // The buffer is rewritten in place, so the entry is flagged as changed by hand.
    entry.m_bChanged = 1;
    if (CQW_ZPlacedObj* obj = m_aoTexts[text].GetCallbackObj())
        if (obj->GetTextEntry() != &entry) CDUX_ZOTextEntry::ShowIn(obj, &entry);
}

bool CQW_ZOGOCheckSpeedBar::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    // The widget's own object has to bind first, because the parts below are accepted only inside
    // it.
    if (strcasecmp(name, m_szName) == 0 && SetCallbackObj(obj)) {
        if (!m_bInUse) {
            obj->SetVisible(false);
            obj->SetEnabled(false);
        }
        return true;
    }
    if (!m_poObj || !CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    if (m_oBar.SetCallbackObj(obj)) {
        CQW_ZDisplayList* list = obj->GetDisplayList();
        CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
        m_poDictionary = movie ? movie->GetTextDictionary() : nullptr;
        const s32 key = static_cast<s32>(QBID(kUnitsKey));
        // Each row pairs with the text at the same position in the next array: the speed unit
        // first, then the distance unit.
        const int rows[2] = {m_bMetric ? kRowKmh : kRowMph, m_bMetric ? kRowMetres : kRowYards};
        const int texts[2] = {eText_SpeedUnit, eText_DistUnit};
        for (int i = 0; i < 2; ++i) {
            const QWchar* unit = m_poDictionary ? m_poDictionary->GetString(key, rows[i]) : nullptr;
            QWsnwprintf(m_awTexts[texts[i]], kBufferSize, u"%s", unit ? unit : u"");
            // The order of binding does not matter: a text already bound is updated here, and one
            // bound later is refreshed when it registers.
            Refresh(texts[i]);
        }
        return true;
    }
    if (m_oLimit.SetCallbackObj(obj)) return true;
    for (int i = 0; i < kTexts; ++i) {
        if (!m_aoTexts[i].SetCallbackObj(obj)) continue;
        // These two texts change during the race and show nothing but digits, so they are the ones
        // made dynamic with the digit set.
        if (i == eText_Dist || i == eText_Speed) obj->SetTextMode(eTEXTMODE_DYNAMIC, kDigits);
        Refresh(i);
        return true;
    }
    return false;
}

void CQW_ZOGOCheckSpeedBar::Show(bool show) {
    if (CQW_ZPlacedObj* bar = m_oBar.GetCallbackObj()) bar->SetVisible(show);
    if (CQW_ZPlacedObj* limit = m_oLimit.GetCallbackObj()) limit->SetVisible(show);
    ShowObject(show);
}

void CQW_ZOGOCheckSpeedBar::Frame(float) {
    const CQW_PlayComponent* play = m_poCar ? m_poCar->GetPlayComponent() : nullptr;
    const sRPGSystem_RaceResults* results = play ? play->GetRPGResults() : nullptr;
    // Missing results do not hide the bar; an inactive widget or the check point end code does,
    // and the rest of the frame is skipped.
    if (!m_bActive || (results && results->ucEndReason == kEndCheckPoints)) {
        Show(false);
        return;
    }
    Show(true);
    const float unit = m_bMetric ? kMsToKmh : kMsToMph;
    const CQW_PhysicsComponent* physics = m_poCar ? m_poCar->GetPhysicsComponent() : nullptr;
    const CQW_AIComponent* ai = m_poCar ? m_poCar->GetAIComponent() : nullptr;
    const float speed = physics ? physics->GetSpeed() * unit : 0.0f;
    // A cap of 0 (none given) leaves the bar empty and the mark at its start.
    const bool capped = m_fSpeedCap > 0.0f;
    float v = capped ? speed / m_fSpeedCap : 0.0f;
    // The bar stops at full length above the cap: 90 against a cap of 180 gives 0.5, while 200
    // gives 1.
    if (v > 1.0f) v = 1.0f;
    NOX::GMatrix2D bar;
    bar.m[0][0] = v;
    m_oBar.SetUserMatrix(bar);

    // Converted like the car's own speed, so the mark and the bar share one scale.
    const float s = ai ? ai->GetSpeedAtNextCheckPoint() * unit : 0.0f;
    float width = 0.0f;
    if (CQW_ZPlacedObj* obj = m_oBar.GetCallbackObj())
        if (obj->GetCharacter() && obj->GetCharacter()->GetType() == CQW_ZCharacter::eTYPE_SHAPE) {
            // The type test above makes this cast valid; with any other character the width stays
            // 0 and so does the mark's offset.
            const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(obj->GetCharacter());
            width = shape->GetRight() - shape->GetLeft();
        }
    NOX::GMatrix2D limit = m_oLimit.GetUserMatrix();
    // The offset is cut to a whole number: a width of 200, a wanted speed of 108 and a cap of 180
    // put the mark at 120. The rest of the mark's matrix is kept.
    limit.m[3][0] = capped ? static_cast<float>(static_cast<int>(width * s / m_fSpeedCap)) : 0.0f;
    m_oLimit.SetUserMatrix(limit);

    float d = ai ? ai->GetDistanceFromNextCheckPoint() : 0.0f;
    // The distance arrives in metres; 100 becomes 109.36 yards and is shown as 109.
    if (!m_bMetric) d /= kMetresPerYard;
    // Negative values are raised to 0 first, since converting a negative float to unsigned is
    // undefined; fractions are dropped.
    QWsnwprintf(m_awTexts[eText_Dist], kBufferSize, u"%u", static_cast<unsigned int>(d > 0.0f ? d : 0.0f));
    QWsnwprintf(m_awTexts[eText_Speed], kBufferSize, u"%u", static_cast<unsigned int>(s > 0.0f ? s : 0.0f));
    Refresh(eText_Dist);
    Refresh(eText_Speed);
}
