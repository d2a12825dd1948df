// The race cameras' test rig: the shared camera settings and lists put back after each
// test, the XML layer reading text from memory files, the engine camera's class
// registered for the test, and a target double whose answers the test sets.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamAI.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Core/GMatrix.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/CameraLib/TargetDouble.h"
#include "tests/XMLLib/XmlTestFiles.h"

namespace CameraTest {

using NOX::GMatrix;
using NOX::GVector3;

// The shared settings tables, the players' remembered slots and the track spline as
// they were; the XML layer in wide mode reading text first. All put back at the end.
class CameraStateScope {
public:
    CameraStateScope()
        : m_bUnicode(CQW_AbsXmlMng::s_bUnicode),
          m_uOptions(CQW_XmlMng::s_oMe.GetOptions()),
          m_iGame(CCameraItem::m_iNumCameraIndex),
          m_iReplay(CCameraItem::m_iNumReplayCameraIndex),
          m_oDefaults(g_aoInGameDefaultCameraIndex),
          m_poSpline(CCameraMng::m_poSpline),
          m_bAllocated(CCameraMng::bAllocatedStatic) {
        std::memcpy(m_aInfos, CCameraItem::s_aosInfo, sizeof m_aInfos);
        std::memcpy(m_aIndex, CCameraItem::m_aiCameraIndex, sizeof m_aIndex);
        CQW_AbsXmlMng::s_bUnicode = true;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        m_bCamera = Nodes() && Nodes()->IsRegistered(NOX::CCamera::kClassId);
        NOX::CCamera::Register();
    }
    ~CameraStateScope() {
        std::memcpy(CCameraItem::s_aosInfo, m_aInfos, sizeof m_aInfos);
        std::memcpy(CCameraItem::m_aiCameraIndex, m_aIndex, sizeof m_aIndex);
        CCameraItem::m_iNumCameraIndex = m_iGame;
        CCameraItem::m_iNumReplayCameraIndex = m_iReplay;
        g_aoInGameDefaultCameraIndex = m_oDefaults;
        CCameraMng::AttachSpline(m_poSpline);
        CCameraMng::bAllocatedStatic = m_bAllocated;
        CQW_AbsXmlMng::s_bUnicode = m_bUnicode;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
        if (!m_bCamera && Nodes()) Nodes()->Unregister(NOX::CCamera::kClassId);
    }
    CameraStateScope(const CameraStateScope&) = delete;
    CameraStateScope& operator=(const CameraStateScope&) = delete;

private:
    static NOX::TRegistry<NOX::CObject3d>* Nodes() { return NOX::TRegistry<NOX::CObject3d>::GetInstance(); }

    bool m_bUnicode;
    uint32_t m_uOptions;
    int32_t m_iGame;
    int32_t m_iReplay;
    CStaticIntArray m_oDefaults;
    CQW_HermiteCurveGraph* m_poSpline;
    bool m_bAllocated;
    bool m_bCamera = false;
    CCameraItem::SInfo m_aInfos[CCameraItem::kNumInfos];
    int32_t m_aIndex[CCameraItem::kNumSlots];
};

// A settings file: the root "Cameras" around the given elements.
inline std::string SettingsFile(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<Cameras>\n" + body + "</Cameras>\n";
}

// A CAMERA element of index i with the given keys.
inline std::string CameraElement(int i, const std::string& keys) {
    return "<CAMERA index=\"" + std::to_string(i) + "\">" + keys + "</CAMERA>\n";
}

inline std::string Key(const char* tag, const std::string& text) {
    return std::string("<") + tag + ">" + text + "</" + tag + ">";
}

inline std::string ListEntry(const char* list, int slot, int record) {
    return std::string("<") + list + " index=\"" + std::to_string(slot) + "\">" + std::to_string(record) + "</" +
           list + ">\n";
}

}  // namespace CameraTest
