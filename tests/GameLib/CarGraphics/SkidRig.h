// A race world whose track has the "CarSkid" texture, and reading back a skid strip: each
// ring quad's vertices, their alphas and positions.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "GameLib/CarGraphics/NOX_SkidManager.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/World/WorldRig.h"

namespace SkidTest {

class SkidWorld {
public:
    SkidWorld() {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        EXPECT_EQ(world->Initialize(), 1);
        texture = NOX::CWIITexture2d::Create();
        texture->SetName(NOX::GString("CarSkid"));
        world->GetStaticWorld()->GetTextureManager()->Add(texture);
    }
    ~SkidWorld() {
        NOX::Release(texture);
        NOX::Release(world);
    }
    SkidWorld(const SkidWorld&) = delete;
    SkidWorld& operator=(const SkidWorld&) = delete;

    NOX::CGameWorld* world;
    NOX::ITexture* texture;
};

// The buffer read while locked.
struct Strip {
    explicit Strip(const NOX_SkidManager& skid) : m_skid(skid), m_buffer(skid.GetVertexBuffer()) {
        if (m_buffer) m_buffer->LockData(NOX::LOCKMODE_READONLY);
    }
    ~Strip() {
        if (m_buffer) m_buffer->UnlockData();
    }
    Strip(const Strip&) = delete;
    Strip& operator=(const Strip&) = delete;

    int Alpha(unsigned int v) const {
        float r = 0, g = 0, b = 0, a = -1;
        m_buffer->GetC(v, r, g, b, a);
        return static_cast<int>(std::lround(a * 255.0f));
    }
    NOX::GVector3 Position(unsigned int v) const {
        float x = 0, y = 0, z = 0;
        m_buffer->GetXYZ(v, x, y, z);
        return NOX::GVector3(x, y, z);
    }
    // The buffer vertex of entry k of ring quad r (0 to 3: older edge, then newer edge).
    unsigned int QuadVertex(unsigned int r, unsigned int k) const {
        const unsigned int half = m_skid.GetHalf();
        const unsigned int j = 2 * (r % half) + k;
        return r < half ? m_skid.GetStripA(j) : m_skid.GetStripB(j);
    }
    // A ring quad shows when its newer edge does (its older edge is the quad before's).
    bool QuadShows(unsigned int r) const { return Alpha(QuadVertex(r, 2)) > 0 || Alpha(QuadVertex(r, 3)) > 0; }
    // The ring quad laid last.
    unsigned int Newest() const { return (m_skid.GetQuad() + m_skid.GetCapacity() - 1) % m_skid.GetCapacity(); }

    const NOX_SkidManager& m_skid;
    NOX::IVertexBuffer* m_buffer;
};

}  // namespace SkidTest
