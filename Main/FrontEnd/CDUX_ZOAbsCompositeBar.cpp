/*
 * Builds and owns three bars and a slider, and binds movie objects to the bars as the view offers
 * them. A concrete bar calls SetUpBar to give a bar its length and input range, then SetBarValue
 * to move it. SetUpBar does not recompute the bar by itself: new numbers reach its transform at
 * the next Update, which binding or a changed value brings.
 */
#include "Main/FrontEnd/CDUX_ZOAbsCompositeBar.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CDUX_ZOAbsCompositeBar::CDUX_ZOAbsCompositeBar(CDUX_ZView* view, const char* name, const char* mainBar,
                                               const char* slaveBar, int length)
    : m_szName(), m_apoBars(), m_poView(view), m_iLength(length) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
    char negative[CQW_ZCallbackInterface::kNameSize];
    std::snprintf(negative, sizeof negative, "%s_neg", slaveBar ? slaveBar : "");
    m_apoBars[eMAIN] = NOX_NEW CDUX_ZOProgressBar(mainBar);
    m_apoBars[eSLAVE] = NOX_NEW CDUX_ZOProgressBar(slaveBar);
    // Without a slave bar there is no negative one either.
    m_apoBars[eNEGATIVE] = NOX_NEW CDUX_ZOProgressBar(slaveBar ? negative : nullptr);
    m_poSlider = NOX_NEW CDUX_ZOSlider(view, nullptr, nullptr, nullptr, true, true);
}

CDUX_ZOAbsCompositeBar::~CDUX_ZOAbsCompositeBar() {
    for (CDUX_ZOProgressBar*& bar : m_apoBars) NOX::NOX_SAFE_DELETE(bar);
    NOX::NOX_SAFE_DELETE(m_poSlider);
}

// Can be null: without a driver of its own the bar needs a game model to find the player's.
CQW_RPG_Driver* CDUX_ZOAbsCompositeBar::GetDriver() const {
    if (m_poDriver) return m_poDriver;
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem()->GetPlayerDriver() : nullptr;
}

bool CDUX_ZOAbsCompositeBar::SetCallbackObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name || !name[0]) return false;
    CQW_ZPlacedObj* clip = obj->GetParent() ? obj->GetParent()->GetParent() : nullptr;
    if (!clip || !clip->GetName() || strcasecmp(clip->GetName(), m_szName) != 0) return false;
    for (CDUX_ZOProgressBar* bar : m_apoBars) {
        // A bar built without a name has an empty one and is skipped, so it takes no object.
        if (!bar || !bar->GetName()[0] || strcasecmp(bar->GetName(), name) != 0) continue;
        bar->SetCallbackObj(obj);
        // Update reads the saved transform for the position across the bar's axis, so the copy has
        // to come first.
        bar->SetSavedTransform(obj->GetTransform());
        bar->Update();
        return true;
    }
    return false;
}

void CDUX_ZOAbsCompositeBar::SetUpBar(int i, float inputMin, float inputMax) {
    CDUX_ZOProgressBar* bar = GetBar(i);
    if (!bar) return;
    bar->SetSize(static_cast<float>(m_iLength));
    bar->SetInputRange(inputMin, inputMax);
    bar->SetVertical(false);
}

void CDUX_ZOAbsCompositeBar::SetBarValue(int i, float value) {
    CDUX_ZOProgressBar* bar = GetBar(i);
    // The comparison is negated so that a NaN, which compares false, is refused too and the
    // previous value stays.
    if (!bar || !(std::fabs(bar->GetValue() - value) > 0.00001f)) return;
    bar->SetValue(value);
    bar->Update();
}
