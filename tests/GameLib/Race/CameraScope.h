// The race cameras' shared settings (the settings file's records, the mode lists, each
// player's default), the engine camera's class and the XML layer's mode as they were
// before a test, put back at its end.
#pragma once
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "XMLLib/CQW_XmlMng.h"

namespace RaceTest {

class CameraScope {
public:
    explicit CameraScope(bool parseText)
        : m_uOptions(CQW_XmlMng::s_oMe.GetOptions()),
          m_iGame(CCameraItem::m_iNumCameraIndex),
          m_iReplay(CCameraItem::m_iNumReplayCameraIndex),
          m_oDefaults(g_aoInGameDefaultCameraIndex) {
        std::memcpy(m_aInfos, CCameraItem::s_aosInfo, sizeof m_aInfos);
        std::memcpy(m_aIndex, CCameraItem::m_aiCameraIndex, sizeof m_aIndex);
        if (parseText) CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        m_bCamera = Nodes()->IsRegistered(NOX::CCamera::kClassId);
        NOX::CCamera::Register();
    }
    ~CameraScope() {
        std::memcpy(CCameraItem::s_aosInfo, m_aInfos, sizeof m_aInfos);
        std::memcpy(CCameraItem::m_aiCameraIndex, m_aIndex, sizeof m_aIndex);
        CCameraItem::m_iNumCameraIndex = m_iGame;
        CCameraItem::m_iNumReplayCameraIndex = m_iReplay;
        g_aoInGameDefaultCameraIndex = m_oDefaults;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
        if (!m_bCamera) Nodes()->Unregister(NOX::CCamera::kClassId);
    }
    CameraScope(const CameraScope&) = delete;
    CameraScope& operator=(const CameraScope&) = delete;

private:
    static NOX::TRegistry<NOX::CObject3d>* Nodes() { return NOX::TRegistry<NOX::CObject3d>::GetInstance(); }
    uint32_t m_uOptions;
    int32_t m_iGame, m_iReplay;
    CStaticIntArray m_oDefaults;
    bool m_bCamera = false;
    CCameraItem::SInfo m_aInfos[CCameraItem::kNumInfos];
    int32_t m_aIndex[CCameraItem::kNumSlots];
};

}  // namespace RaceTest
