// The camera modes: switching, the player's and the replay viewer's cycling, looking
// back, and the frame's placement (Move), with the track-side cameras of TV mode.
#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamAI.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "CurveLib/CQW_SplineInfo.h"

// Turns a chosen mode into a placed camera: SetMode stores the mode, picks the current item, tells
// the target through ApplyModeToTarget and restarts the placement. The cycling methods first put a
// settings slot into the item and then call SetMode with that slot's mode. After SetMode the item
// is the built-in one, except in TV mode, where it stays null until ModeTV finds the track-side
// camera for the spline the target reports. Looking back is only requested by SetCameraModeBack
// and carried out by the next Move that has a current item.
void CCameraMng::ApplyModeToTarget() {
    if (!m_poTarget) return;
    m_poTarget->SetCurrentCameraMode(
        static_cast<unsigned char>(m_poCurrentItem ? m_poCurrentItem->GetEffectiveMode() : CCameraItem::MODE_NONE));
    if (!m_poCurrentItem) {
        m_poTarget->SetVisible();
    } else if (const CCameraItem::SInfo* r = m_poCurrentItem->GetCameraInfos()) {
        // The target is hidden only when the focal is above 0 and bShowCar is off. Without infos
        // its visibility stays as it was.
        if (r->fFocal <= 0.0f || r->bShowCar)
            m_poTarget->SetVisible();
        else
            m_poTarget->SetInvisible();
    }
    m_poTarget->SetActiveCamera(m_poCurrentItem);
}

bool CCameraMng::SetMode(CCameraItem::EMode mode, bool, const char* group, bool* changed, float frameTime) {
    // This is the only way to a false answer, taken before anything has changed. The result of
    // Restart goes to changed alone.
    if (group && !SelectGroup(group)) return false;
    m_poCurrentItem = nullptr;
    m_eMode = mode;
    if (mode != CCameraItem::MODE_TV) {
        m_poCurrentItem = &m_oItem;
        m_oItem.m_eMode = mode;
        FullReset(&m_oItem);
    }
    ApplyModeToTarget();
    const bool r = Restart(frameTime);
    if (changed) *changed = r;
    return true;
}

void CCameraMng::SetTarget(IQW_CameraComponent* target, bool restart) {
    if (m_poTarget) {
        // The old target is made visible before it is let go, since the mode may have hidden it.
        // The new target may be null.
        m_poTarget->SetVisible();
        m_poTarget->SetCurrentCameraMode(CCameraItem::MODE_NONE);
    }
    m_poTarget = target;
    ApplyModeToTarget();
    if (restart) Restart(0.0f);
}

bool CCameraMng::Move(float frameTime, bool b1, bool b2) {
    if (m_poCurrentItem) {
        // The request counts back to 0, so it is carried out once; without a current item it
        // waits. SetMode runs again with the same mode to start the view over in the new
        // direction.
        if (m_iLookBackRequest > 0) {
            --m_iLookBackRequest;
            m_poCurrentItem->m_bLookBack = false;
            SetMode(m_eMode, false, nullptr, nullptr, 0.0f);
        } else if (m_iLookBackRequest < 0) {
            ++m_iLookBackRequest;
            m_poCurrentItem->m_bLookBack = true;
            SetMode(m_eMode, true, nullptr, nullptr, 0.0f);
        }
    }
    if (m_eMode == CCameraItem::MODE_TV && m_poTarget) return ModeTV(frameTime, b2);
    if (m_eMode == CCameraItem::MODE_TV || m_eMode == CCameraItem::MODE_STARTING_GRID) {
        if (m_poCurrentItem) m_poCurrentItem->SetCamera(m_poWorld, m_poCamera, m_poTarget, 0.0f, frameTime, true, false);
        return false;
    }
    if (m_poTarget && m_poCurrentItem)
        m_poCurrentItem->SetCamera(m_poWorld, m_poCamera, m_poTarget, 0.0f, frameTime, b1, false);
    return false;
}

bool CCameraMng::ModeTV(float frameTime, bool forceReset) {
    if (!m_poSpline || !m_poCurrentGroup || !m_poTarget) return false;
    CQW_CamAI info;
    m_poTarget->GetCamAI(&info);
    if (!info.poPrevSpline) return false;
    // The byte is read as signed, so 255 becomes the id -1.
    const int id = static_cast<signed char>(info.poPrevSpline->m_ucFileByte);
    if (CCameraItem* item = CameraFromID(id)) m_poCurrentItem = item;
    // The new id is remembered even when no camera has it, so one change is reported in one frame
    // only.
    const bool changed = id != m_iCurrentTVCameraId;
    m_iCurrentTVCameraId = id;
    if (!m_poCurrentItem) return changed;
    if (changed) {
        const bool overridden = m_poCurrentItem->m_bOverrideMode;
        m_poCurrentItem->m_bOverrideMode = false;
        if (overridden && m_poCurrentItem->m_eOverrideMode != m_poCurrentItem->m_eMode) FullReset(m_poCurrentItem);
        m_poTarget->SetVisible();
    }
    // The "or" keeps a reset that was already asked for when the camera has not changed.
    m_poCurrentItem->m_bReset = m_poCurrentItem->m_bReset || changed;
    m_poCurrentItem->SetCamera(m_poWorld, m_poCamera, m_poTarget, 0.0f, frameTime, true, forceReset);
    return changed;
}

namespace {

CCameraItem::EMode ModeOfSlot(int slot) {
    const CCameraItem::SInfo* r = CCameraItem::GetInfoOfSlot(slot);
    return r ? r->eMode : CCameraItem::MODE_TV;
}

}  // namespace

void CCameraMng::SetNextMode() {
    if (m_eMode == CCameraItem::MODE_STARTING_GRID) return;
    // Without GAME entries there is nothing to cycle through.
    if (CCameraItem::m_iNumCameraIndex <= 0) return;
    if (m_eMode == CCameraItem::MODE_TV) m_poCurrentItem = &m_oItem;
    if (!m_poCurrentItem) return;
    const int slot = m_poCurrentItem->m_iSettingsSlot;
    // With 3 GAME entries, slot 1 goes to 2 and slot 2 back to 0. A slot outside the list starts
    // again at 0.
    const int next = slot >= 0 && slot < CCameraItem::kNumListSlots ? (slot + 1) % CCameraItem::m_iNumCameraIndex : 0;
    m_poCurrentItem->m_iSettingsSlot = next;
    SetMode(ModeOfSlot(next), false, nullptr, nullptr, 0.0f);
    if (m_poTarget) {
        // The choice is kept per human player, for SetDefaultCameraMode to read. A target whose
        // index is out of range stores nothing.
        const int h = m_poTarget->GetHumanVehicleIndex();
        if (h >= 0 && h < g_aoInGameDefaultCameraIndex.GetCount()) g_aoInGameDefaultCameraIndex[h] = next;
    }
}

void CCameraMng::SetNextModeReplay() {
    // Without REPLAY entries there is nothing to cycle through.
    if (CCameraItem::m_iNumReplayCameraIndex <= 0) return;
    if (m_iReplaySlot < CCameraItem::kReplaySlot)
        m_iReplaySlot = CCameraItem::kReplaySlot;
    else
        m_iReplaySlot = (m_iReplaySlot - 9) % CCameraItem::m_iNumReplayCameraIndex + CCameraItem::kReplaySlot;
    m_oItem.m_iSettingsSlot = m_iReplaySlot;
    if (m_poCurrentItem) m_poCurrentItem->m_iSettingsSlot = m_iReplaySlot;
    SetMode(ModeOfSlot(m_iReplaySlot), false, nullptr, nullptr, 0.0f);
    // SetMode may have replaced the current item, with null in TV mode, so it is tested again
    // before the slot is written.
    if (m_poCurrentItem) {
        m_poCurrentItem->m_iSettingsSlot = m_iReplaySlot;
        m_poCurrentItem->m_bReset = true;
    }
}

void CCameraMng::SetDefaultCameraMode() {
    const int h = m_poTarget ? m_poTarget->GetHumanVehicleIndex() : 0;
    if (h < 0 || h >= g_aoInGameDefaultCameraIndex.GetCount()) return;
    // A negative entry counts as no choice yet and becomes the first slot.
    if (g_aoInGameDefaultCameraIndex[h] < 0) g_aoInGameDefaultCameraIndex[h] = 0;
    m_poCurrentItem = &m_oItem;
    m_oItem.m_iSettingsSlot = g_aoInGameDefaultCameraIndex[h];
    if (const CCameraItem::SInfo* r = m_oItem.GetCameraInfos()) SetMode(r->eMode, false, nullptr, nullptr, 0.0f);
}

void CCameraMng::SetAfterRaceCamera() {
    m_iReplaySlot = CCameraItem::kReplaySlot;
    // The built-in item is the one SetMode makes current: it takes the slot too, or a
    // track-side camera being current would leave it on the player's last choice.
    m_oItem.m_iSettingsSlot = CCameraItem::kReplaySlot;
    if (m_poCurrentItem) m_poCurrentItem->m_iSettingsSlot = CCameraItem::kReplaySlot;
    SetMode(ModeOfSlot(CCameraItem::kReplaySlot), false, nullptr, nullptr, 0.0f);
}

void CCameraMng::SetCameraModeBack(bool back) {
    // A request still waiting for Move is not replaced by a new one. Below, -1 asks to look back
    // and 1 to look ahead again.
    if (m_iLookBackRequest != 0 || m_eMode == CCameraItem::MODE_STARTING_GRID) return;
    m_iLookBackRequest = back ? -1 : 1;
}

bool CCameraMng::GetCameraModeBack() const { return m_poCurrentItem && m_poCurrentItem->m_bLookBack; }

const CCameraItem::SInfo* CCameraMng::GetCurrentCameraInfos() const {
    return m_poCurrentItem ? m_poCurrentItem->GetCameraInfos() : nullptr;
}
