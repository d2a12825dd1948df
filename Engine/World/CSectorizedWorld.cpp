#include "Engine/World/CSectorizedWorld.h"

#include <new>

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Base/ArchiveBlankField.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/RenderStates.h"

namespace NOX {

const char* const CSectorizedWorld::kTargetSceneName = "Target Rendering";

CWorld* CSectorizedWorld::Create() { return NOX_NEW CSectorizedWorld; }

int CSectorizedWorld::AddSector(float left, float farZ, float width, float depth) {
    if (!m_Grid.AddSector(left, farZ, width, depth)) return -1;
    return static_cast<int>(m_Grid.GetSectorCount() - 1);
}

bool CSectorizedWorld::AddNodeIndexToSector(unsigned int sector, unsigned int node) {
    if (sector >= m_Grid.GetSectorCount() || node >= GetObjects3dManager()->GetSize()) return false;
    CBitArray& nodes = m_Grid.GetSector(sector).GetNodes();
    nodes.SetBit(node);
    return nodes.TestBit(node);
}

bool CSectorizedWorld::AddNodeToSector(unsigned int sector, const CObject3d* node) {
    const CObjects3dManager* opaque = GetObjects3dManager();
    for (unsigned int i = 0; node && i < opaque->GetSize(); ++i) {
        if (opaque->GetAt(i) == node) return AddNodeIndexToSector(sector, i);
    }
    return false;
}

// The frame's drawing:
//  1. the current camera copies itself into the private camera;
//  2. a state scope: depth test and writes on, less-or-equal, cull mode 1, source alpha /
//     inverse source alpha (blending itself and the alpha test are left as they are);
//     no scene is begun for this pass, so these states stay on the device;
//  3. the private camera goes to the device, which then holds its world frustum;
//  4. the frame set grows to a bit per opaque node (it never shrinks) and is cleared;
//  5. the sets of the sectors the frustum sees are merged into it;
//  6. each node of the set, in list order, that its sphere shows in the frustum is drawn
//     once, with the current camera;
//  7. the camera's update ends; 8. the callback is called;
//  9. with the switch on: the current camera goes to the device and the outlines are
//     drawn in the scene "Target Rendering".
int CSectorizedWorld::Render(CRenderDevice* device, const float& time, const float& step) {
    CCamera* current = GetCurrentCamera();
    CCamera* camera = GetPrivateCamera();
    if (!device || !current || !camera) return 0;
    current->Copy(*camera, nullptr);

    CRenderDeviceStateContext states(device);
    states.SetRenderState(eRSPT_ZENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZWRITEENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZFUNC, RenderStateValue(eCMP_LESSEQUAL));
    states.SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_FRONT));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));

    camera->BeginCameraUpdate(device);
    const CFrustum& frustum = device->GetFrustumWorld();

    const CObjects3dManager* opaque = GetObjects3dManager();
    const unsigned int count = opaque->GetSize();
    const unsigned int bytes = count / 8 + 1;
    if (m_FrameBits.size() < bytes) m_FrameBits.resize(bytes);
    m_FrameBits.Zero();
    m_Grid.IsVisible(frustum, current->GetLocalMatrix().GetTranslation(), m_FrameBits);

    for (unsigned int k = 0; k < m_FrameBits.size(); ++k) {
        const u8 byte = m_FrameBits.GetByte(k);
        for (unsigned int b = 0; byte && b < 8; ++b) {
            if (!(byte & (1u << b))) continue;
            const unsigned int i = 8 * k + b;
            if (i >= count) continue;
            const CObject3d* node = opaque->GetAt(i);
            if (node && node->IsVisibleNormalized(frustum)) node->Render(states, current, 0);
        }
    }

    camera->EndCameraUpdate();
    if (PostRenderCallback callback = GetPostRenderCallback()) callback(device, time, step, GetPostRenderUserValue());

    if (m_ucDrawSectors) {
        current->BeginCameraUpdate(device);
        device->BeginScene(kTargetSceneName);
        m_Grid.Render(device, time, step);
        device->EndScene();
        current->EndCameraUpdate();
    }
    return 1;
}

unsigned int CSectorizedWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CWorld::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Grid;
        total += archive >> m_ucDrawSectors;
        total += ArchiveBlankField(archive, m_FrameBits);
        // Whatever the image holds there is no bit set of this world's: an empty one.
        if (archive.IsReading()) new (&m_FrameBits) CBitArray();
    }
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
