// The scene of the PVS world tests: sixteen nodes that write their number into a shared
// log when drawn (a class of the tests, registered for archives), two sectors of four
// slices each, and cameras at the places the cases need.
//
// Nodes 0 to 5 stand in a front row at z = +30 (x from -15 to 15), nodes 8 to 13 in a
// back row at z = -30; nodes 6, 7, 14 and 15 stand far to the side (x = -300, +300) where
// no camera of the tests sees them. Sector 0 covers x and z from -50 to 50, sector 1 x
// from 50 to 150 (they share the edge x = 50).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CPVSWorld.h"

namespace PVSTest {



class DrawnNode : public NOX::CObject3d {
public:
    static constexpr u32 kClassId = 0x7E57D001u;
    // Where drawn nodes write their number (null: nowhere).
    static inline std::vector<u32>* s_pLog = nullptr;
    static inline std::vector<u32> s_Flags;

    explicit DrawnNode(u32 number) : m_uiNumber(number) {}
    explicit DrawnNode(NOX::SSerializationPrototype prototype) : NOX::CObject3d(prototype), m_uiNumber(0) {}

    static void Register() {
        NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance()->Register<DrawnNode>(kClassId);
    }

    unsigned int GetClassId() const override { return kClassId; }
    unsigned int Serialize(NOX::GArchive& archive) override {
        unsigned int start = NOX::SERIALIZE_START(archive, this);
        unsigned int total = NOX::CObject3d::Serialize(archive);
        return NOX::SERIALIZE_END(archive, total, start, this);
    }
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera*, u32 flags) const override {
        if (s_pLog) s_pLog->push_back(m_uiNumber);
        s_Flags.push_back(flags);
    }
    u32 GetNumber() const { return m_uiNumber; }

private:
    u32 m_uiNumber;
};

// A node of the number at a place with a sphere of radius 1 around its origin.
inline DrawnNode* MakeNode(u32 number, float x, float y, float z) {
    DrawnNode* node = NOX_NEW DrawnNode(number);
    NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
    m.SetTranslation(NOX::GVector3(x, y, z));
    node->SetLocalMatrix(m);
    node->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), 1.0f));
    return node;
}

inline NOX::GVector3 NodePlace(u32 i) {
    static const float xs[8] = {-15, -9, -3, 3, 9, 15, -300, 300};
    return NOX::GVector3(xs[i % 8], 0.0f, i < 8 ? 30.0f : -30.0f);
}

// The bits of sector s, slice k.
inline std::vector<u32> SliceBits(u32 sector, u32 slice) {
    static const std::vector<u32> bits[2][4] = {
        {{8, 9}, {0}, {1, 3, 4, 7, 8, 10}, {2, 9, 12, 14}},
        {{11}, {}, {0, 5}, {13}},
    };
    return bits[sector][slice];
}

// The sixteen nodes in the opaque list, the two sectors, the bit set and spheres cached.
inline void Fill(NOX::CPVSWorld& world) {
    for (u32 i = 0; i < 16; ++i) {
        const NOX::GVector3 at = NodePlace(i);
        DrawnNode* node = MakeNode(i, at.x, at.y, at.z);
        world.GetObjects3dManager()->Add(node);
        NOX::Release(node);
    }
    for (u32 s = 0; s < 2; ++s) {
        NOX::CPVSSector sector(s == 0 ? -50.0f : 50.0f, 50.0f, 100.0f, 100.0f, 4);
        for (u32 k = 0; k < 4; ++k) {
            NOX::CBitArray& slice = sector.GetOpaqueVisibility(k);
            slice.resize(3);
            slice.Zero();
            for (u32 bit : SliceBits(s, k)) slice.SetBit(bit);
        }
        EXPECT_TRUE(world.GetSectorGrid().AddSector(sector));
    }
    world.SyncBitArrayAndWorldBSpheres();
}

// A camera at the place looking along the direction (50 degrees, aspect 4:3).
inline NOX::CCamera* Camera(const NOX::GVector3& at, const NOX::GVector3& direction) {
    NOX::CCamera* camera = NOX::CCamera::Create();
    NOX::GMatrix m;
    m.LookAt(at, at + direction, NOX::GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(m);
    return camera;
}

}  // namespace PVSTest
