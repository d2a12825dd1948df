// Camera groups: named sets of track-side cameras, one of them current, and the cameras
// in them.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CameraLib/CCameraMng.h"
#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Camera/CCamera.h"

// Keeps the named groups in m_aGroups, looks them up by exact name through FindGroup, and adds,
// finds and deletes the cameras inside them. Creating or selecting a group makes it current, and
// NewCamera, RemoveCamera and CameraFromID work on the current group alone. Groups own their
// cameras through plain pointers, so the cameras are deleted one by one, and m_poCurrentItem is
// cleared before the camera it points to goes. m_iNumGroups and iNumCameras repeat the array sizes
// and have to be set again after a change.
CCameraMng::SGroup* CCameraMng::FindGroup(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < m_iNumGroups; ++i) {
        if (std::strcmp(m_aGroups[i]->szName, name) == 0) return m_aGroups[i];
    }
    return nullptr;
}

bool CCameraMng::HasGroup(const char* name) { return FindGroup(name) != nullptr; }

bool CCameraMng::SelectGroup(const char* name) {
    // Selecting the group that is already current skips Restart, so its camera is not started
    // over.
    if (m_poCurrentGroup && name && std::strcmp(m_poCurrentGroup->szName, name) == 0) return true;
    SGroup* group = FindGroup(name);
    if (!group) return false;
    m_poCurrentGroup = group;
    Restart(0.0f);
    return true;
}

bool CCameraMng::CreateGroup(const char* name) {
    if (!name || HasGroup(name)) return false;
    SGroup* group = NOX_NEW SGroup();
    if (!group) return false;
    // A longer name is cut to what the group holds.
    std::snprintf(group->szName, sizeof group->szName, "%s", name);
    group->aCameras.reserve(10);
    group->iNumCameras = 0;
    m_aGroups.push_back(group);
    m_iNumGroups = static_cast<int>(m_aGroups.size());
    m_poCurrentGroup = group;
    return true;
}

void CCameraMng::DestroyGroupCameras(SGroup* group) {
    while (!group->aCameras.empty()) {
        CCameraItem* item = group->aCameras[group->aCameras.size() - 1];
        // Without this, Move would go on using the deleted camera through m_poCurrentItem. The
        // group itself stays, empty and still selectable.
        if (item == m_poCurrentItem) m_poCurrentItem = nullptr;
        NOX::NOX_SAFE_DELETE(item);
        group->aCameras.resize(group->aCameras.size() - 1);
    }
    group->iNumCameras = 0;
}

bool CCameraMng::RemoveGroup(const char* name) {
    SGroup* group = FindGroup(name);
    if (!group) return false;
    DestroyGroupCameras(group);
    for (SGroup** g = m_aGroups.begin(); g != m_aGroups.end(); ++g) {
        if (*g == group) {
            m_aGroups.erase(g);
            break;
        }
    }
    m_iNumGroups = static_cast<int>(m_aGroups.size());
    // The first group left takes over, without a Restart; with none left there is no current
    // group.
    if (m_poCurrentGroup == group) m_poCurrentGroup = m_iNumGroups > 0 ? m_aGroups[0] : nullptr;
    NOX::NOX_SAFE_DELETE(group);
    return true;
}

void CCameraMng::RemoveAllGroups() {
    while (m_iNumGroups > 0) {
        SGroup* group = m_aGroups[m_iNumGroups - 1];
        DestroyGroupCameras(group);
        NOX::NOX_SAFE_DELETE(group);
        m_aGroups.resize(m_aGroups.size() - 1);
        m_iNumGroups = static_cast<int>(m_aGroups.size());
    }
    m_poCurrentGroup = nullptr;
}

int CCameraMng::SetNewCameraID(int& id) {
    id = 0;
    if (!m_poCurrentGroup || m_poCurrentGroup->aCameras.empty()) return id;
    NOX::CGrowableArray<int> ids;
    for (CCameraItem* item : m_poCurrentGroup->aCameras) ids.push_back(item->m_iCameraId);
    std::sort(ids.begin(), ids.end());
    // The largest + 1 is the answer unless the loop finds a gap: 1, 2, 5 gives 3, while 3, 4 gives
    // 5, since numbers below the smallest are not tried. Equal ids differ by 0 and make no gap.
    id = ids[ids.size() - 1] + 1;
    for (unsigned long i = 1; i < ids.size(); ++i) {
        if (ids[i] - ids[i - 1] > 1) {
            id = ids[i - 1] + 1;
            break;
        }
    }
    return id;
}

CCameraItem* CCameraMng::NewCamera() {
    if (!m_poCurrentGroup && !CreateGroup(kDefaultGroup)) return nullptr;
    // The id is found among the cameras already there, before the new one joins them.
    int id = 0;
    SetNewCameraID(id);
    CCameraItem* item = NOX_NEW CCameraItem();
    if (!item) return nullptr;
    const unsigned long before = m_poCurrentGroup->aCameras.size();
    m_poCurrentGroup->aCameras.push_back(item);
    if (m_poCurrentGroup->aCameras.size() == before) {
        NOX::NOX_SAFE_DELETE(item);
        return nullptr;
    }
    m_poCurrentGroup->iNumCameras = static_cast<int>(m_poCurrentGroup->aCameras.size());
    item->m_iCameraId = id;
    // The number is padded to three digits: 7 gives CAMERA007, 42 gives CAMERA042 and 123 gives
    // CAMERA123.
    const char* format = id / 10 <= 0 ? "CAMERA00%d" : (id / 100 <= 0 ? "CAMERA0%d" : "CAMERA%d");
    std::snprintf(item->m_szName, sizeof item->m_szName, format, id);
    return item;
}

bool CCameraMng::RemoveCamera(CCameraItem* item) {
    if (!m_poCurrentGroup || !item) return false;
    for (CCameraItem** c = m_poCurrentGroup->aCameras.begin(); c != m_poCurrentGroup->aCameras.end(); ++c) {
        if (*c != item) continue;
        if (item == m_poCurrentItem) m_poCurrentItem = nullptr;
        // Erasing changes the array that c runs over, so the loop must not go on after it. An item
        // of another group is not found here and is left alone.
        m_poCurrentGroup->aCameras.erase(c);
        m_poCurrentGroup->iNumCameras = static_cast<int>(m_poCurrentGroup->aCameras.size());
        NOX::NOX_SAFE_DELETE(item);
        return true;
    }
    return false;
}

void CCameraMng::RemoveAllCameras(const char* name) {
    SGroup* group = name ? FindGroup(name) : m_poCurrentGroup;
    if (group) DestroyGroupCameras(group);
}

bool CCameraMng::IsCamera(CCameraItem* item) const {
    // Only pointers are compared; the item itself is not read. The built-in item belongs to no
    // group, so it answers false.
    for (int g = 0; g < m_iNumGroups; ++g) {
        for (CCameraItem* c : m_aGroups[g]->aCameras) {
            if (c == item) return true;
        }
    }
    return false;
}

CCameraItem* CCameraMng::CameraFromID(int id) {
    if (!m_poCurrentGroup || m_poCurrentGroup->aCameras.empty()) return nullptr;
    if (m_poCurrentItem && m_poCurrentItem->m_iCameraId == id) return m_poCurrentItem;
    // The search runs from the back, so of two cameras with the same id the later one is found,
    // unless the other is already current.
    for (unsigned long i = m_poCurrentGroup->aCameras.size(); i-- > 0;) {
        if (m_poCurrentGroup->aCameras[i]->m_iCameraId == id) return m_poCurrentGroup->aCameras[i];
    }
    return nullptr;
}

CQW_HermiteCurveGraph* CCameraMng::SplineWithName(const char* name) {
    if (!name) return nullptr;
    for (CQW_HermiteCurveGraph* spline : m_aSplines) {
        // Unlike group names, spline names match regardless of case. Graphs without a name are
        // passed over.
        if (spline && spline->GetName() && strcasecmp(spline->GetName(), name) == 0) return spline;
    }
    return nullptr;
}

bool CCameraMng::Apply(const char* name, NOX::CCamera* camera) {
    SGroup* group = FindGroup(name);
    if (!group || group->aCameras.empty()) return false;
    const CCameraItem* first = group->aCameras[0];
    NOX::GMatrix m;
    m.BuildRotationDeg(first->m_vCameraRotation.x, first->m_vCameraRotation.y, first->m_vCameraRotation.z);
    m.SetTranslation(first->m_vCameraOffset);
    // A null camera is allowed; the answer then only tells whether the group exists and has a
    // camera. The manager's current group and item are not changed.
    if (camera) camera->SetLocalMatrix(m);
    return true;
}
