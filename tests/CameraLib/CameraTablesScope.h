// The race cameras' process-wide state a race's load and its player leave behind: the
// settings file's records and mode lists, each human player's remembered camera and
// whether a camera manager was ever made. A race keeps them on purpose (the player's
// choice carries over to the next race), so a test that runs one puts them back.
#pragma once
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"

namespace CameraTest {

class CameraTablesScope {
public:
    CameraTablesScope()
        : m_iGame(CCameraItem::m_iNumCameraIndex),
          m_iReplay(CCameraItem::m_iNumReplayCameraIndex),
          m_oDefaults(g_aoInGameDefaultCameraIndex),
          m_bAllocated(CCameraMng::bAllocatedStatic) {
        std::memcpy(m_aInfos, CCameraItem::s_aosInfo, sizeof m_aInfos);
        std::memcpy(m_aIndex, CCameraItem::m_aiCameraIndex, sizeof m_aIndex);
    }
    ~CameraTablesScope() {
        std::memcpy(CCameraItem::s_aosInfo, m_aInfos, sizeof m_aInfos);
        std::memcpy(CCameraItem::m_aiCameraIndex, m_aIndex, sizeof m_aIndex);
        CCameraItem::m_iNumCameraIndex = m_iGame;
        CCameraItem::m_iNumReplayCameraIndex = m_iReplay;
        g_aoInGameDefaultCameraIndex = m_oDefaults;
        CCameraMng::bAllocatedStatic = m_bAllocated;
    }
    CameraTablesScope(const CameraTablesScope&) = delete;
    CameraTablesScope& operator=(const CameraTablesScope&) = delete;

private:
    int32_t m_iGame, m_iReplay;
    CStaticIntArray m_oDefaults;
    bool m_bAllocated;
    CCameraItem::SInfo m_aInfos[CCameraItem::kNumInfos];
    int32_t m_aIndex[CCameraItem::kNumSlots];
};

}  // namespace CameraTest
