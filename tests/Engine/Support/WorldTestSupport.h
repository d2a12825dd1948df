// Nodes that write what a world does with them into a shared log (drawn, with the
// device's states at that moment; updated), for the world tests.
#pragma once
#include <string>
#include <vector>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"

namespace WorldTest {

// One node's Render as the node saw it.
struct Drawn {
    std::string label;
    const NOX::CCamera* camera;
    u32 flags;
    bool inScene;
    uintptr_t zEnable, zWrite, zFunc, cull, alphaTest, blend, source, destination, mask, alphaRef, alphaFunc;
};

struct Log {
    std::vector<Drawn> draws;
    std::vector<std::string> events;  // "draw x", "update x t dt", and what the test adds

    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const Drawn& d : draws) out.push_back(d.label);
        return out;
    }
};

// A node at a place with a sphere of radius 1 around its origin (unless told otherwise),
// answering the class id it is given.
class ProbeNode : public NOX::CObject3d {
public:
    ProbeNode(Log& log, const char* label, u32 classId = 0xFFFFFFFFu) : m_pLog(&log), m_Label(label), m_uiClassId(classId) {
        SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), 1.0f));
    }

    unsigned int GetClassId() const override { return m_uiClassId; }
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera* camera, u32 flags) const override {
        m_pLog->events.push_back("draw " + m_Label);
        Drawn d{m_Label, camera, flags, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (const NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice) {
            d.inScene = device->IsInScene();
            d.zEnable = device->GetRenderState(NOX::eRSPT_ZENABLE);
            d.zWrite = device->GetRenderState(NOX::eRSPT_ZWRITEENABLE);
            d.zFunc = device->GetRenderState(NOX::eRSPT_ZFUNC);
            d.cull = device->GetRenderState(NOX::eRSM_CULLMODE);
            d.alphaTest = device->GetRenderState(NOX::eRSPT_ALPHATESTENABLE);
            d.blend = device->GetRenderState(NOX::eRSB_BLENDENABLE);
            d.source = device->GetRenderState(NOX::eRSB_SRCBLEND);
            d.destination = device->GetRenderState(NOX::eRSB_DESTBLEND);
            d.mask = device->GetRenderState(NOX::eRSPT_COLORWRITEMASK);
            d.alphaRef = device->GetRenderState(NOX::eRSPT_ALPHAREF);
            d.alphaFunc = device->GetRenderState(NOX::eRSPT_ALPHAFUNC);
        }
        m_pLog->draws.push_back(d);
    }
    void Update(float t, float dt) override {
        m_pLog->events.push_back("update " + m_Label + " " + std::to_string(t) + " " + std::to_string(dt));
    }

    void Place(float x, float y, float z) {
        NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
        m.SetTranslation(NOX::GVector3(x, y, z));
        SetLocalMatrix(m);
    }
    void MarkAlpha() { SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu); }

private:
    Log* m_pLog;
    std::string m_Label;
    u32 m_uiClassId;
};

}  // namespace WorldTest
