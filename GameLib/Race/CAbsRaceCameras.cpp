// The race's camera managers: registering a view's manager and giving its built-in
// camera the race's behaviours.
#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavCollision.h"
#include "CameraLib/CQW_CamBehavCrash.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"

// Keeps the race's camera managers in one ordered list: the frame code moves them in that order,
// and the sound code takes the first suitable one from the front. A manager already listed is not
// stored twice, yet it still gets its reset and behaviour check. The built-in camera's behaviours
// are filled once, guarded by the list's own initialised flag. Removal drops the entry without
// deleting the manager.
bool CAbsRace::AddCameraMng(CCameraMng* manager) {
    if (!manager) return false;
    bool listed = false;
    for (int i = 0; i < m_iNumCameraMngs; ++i) listed = listed || m_apCameraMngs[i] == manager;
    if (!listed) {
        if (m_iNumCameraMngs >= kMaxCameraMngs) {
            NOX::CLog::OnConsole("CAbsRace: a race films at most %d views\n", kMaxCameraMngs);
            return false;
        }
        m_apCameraMngs[m_iNumCameraMngs++] = manager;
    }
    if (m_bInitialised) manager->Reset();
    CQW_CamBehavMng* list = manager->GetBuiltInItem()->GetBehaviours();
    if (!list->IsInitialized()) {
        list->Clear();
        list->AddBehaviour(NOX_NEW CQW_CamBehavDefault());
        list->AddBehaviour(NOX_NEW CQW_CamBehavCrash());
        if (CQW_CamBehavCollision* collision = NOX_NEW CQW_CamBehavCollision()) {
            // Both values are read now and never renewed for an initialised list, so a camera
            // added before the obstacle manager exists keeps null and 0.
            const CQW_CamBehavCollision::SParams params = {
                m_poObstacleManager ? m_poObstacleManager->GetCollisionManager() : nullptr,
                m_poObstacleManager ? m_poObstacleManager->GetTrackHandle() : 0u};
            collision->Initialize(&params);
            list->AddBehaviour(collision);
        }
        list->SetInitialized(true);
    }
    return true;
}

void CAbsRace::RemoveCameraMng(CCameraMng* manager) {
    for (int i = 0; i < m_iNumCameraMngs; ++i) {
        if (m_apCameraMngs[i] != manager) continue;
        // Shifting keeps the order: A, B, C without A becomes B, C.
        for (int j = i + 1; j < m_iNumCameraMngs; ++j) m_apCameraMngs[j - 1] = m_apCameraMngs[j];
        m_apCameraMngs[--m_iNumCameraMngs] = nullptr;
        return;
    }
}
