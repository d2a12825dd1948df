// Movable objects for their tests: a flat map from the adjacency generator registered
// with a collision manager, cones and boxes made as the graphics manager makes them,
// and the order of one step the vehicle manager runs (Update, the track pass, the
// object pass).
#pragma once
#include <string>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/NoxNew.h"
#include "GameLib/Collision/CQW_MobObjCone.h"
#include "GameLib/Collision/CQW_MobObjDist.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "tests/Support/MemoryFileSystem.h"

namespace MobObjTest {

using NOX::GVector3;

constexpr float kStep = 1.0f / 60.0f;
const NOX::GQuaternion kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
// The models' boxes: a cone 0.5 high with a base 0.4 wide, a box of 1 m.
const GVector3 kConeMin(-0.2f, 0.0f, -0.2f), kConeMax(0.2f, 0.5f, 0.2f);
const GVector3 kBoxMin(-0.5f, 0.0f, -0.5f), kBoxMax(0.5f, 1.0f, 0.5f);

struct Rig {
    // A flat plain of the given half size at height 0; false when the map is refused.
    bool LoadFlat(float halfSize = 50.0f, int cells = 4) {
        CAdjMapWriter writer;
        if (!CAdjMapGenerator::FlatPlain(writer, halfSize, cells)) return false;
        const std::vector<uint8_t> bytes = writer.Build();
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:objects.adj", std::string(bytes.begin(), bytes.end()));
        return collision.AddADJObstacle("host:objects.adj", &track) != nullptr;
    }

    // A new object at the head of the list, its model origin at the position.
    template <class T>
    T* Add(const GVector3& origin, const GVector3& min, const GVector3& max,
           const GVector3& scale = GVector3(1.0f, 1.0f, 1.0f), const NOX::GQuaternion& rotation = kIdentity) {
        T* o = NOX_NEW T();
        o->AllocateData(T::kVertices);
        manager.Push(o);
        o->Init(nullptr, scale, rotation, GVector3::ZERO, origin, min, max);
        return o;
    }
    CQW_MobObjCone* Cone(const GVector3& origin) { return Add<CQW_MobObjCone>(origin, kConeMin, kConeMax); }
    CQW_MobObjDist* Box(const GVector3& origin) { return Add<CQW_MobObjDist>(origin, kBoxMin, kBoxMax); }

    void Start() {
        manager.Initialize();
        manager.Reset(&collision, track);
    }
    void Step(bool normal = true) {
        manager.Update(kStep, kStep, normal);
        manager.CheckCollisionWithTrack();
        manager.CheckSelfCollision(1.0f / kStep, 2.0f);
    }

    // No awake object after a sleeping one.
    bool AwakeFirst() const {
        bool sleeping = false;
        for (CQW_BiListElement* e = manager.GetFirstElement(); e; e = e->GetNext()) {
            const bool awake = static_cast<CQW_MobObj*>(e)->GetPhysicCounter() > 0;
            if (awake && sleeping) return false;
            sleeping = sleeping || !awake;
        }
        return true;
    }

    CQW_CollisionManager collision;
    unsigned int track = 0;
    CQW_MobObjMngr manager;
};

}  // namespace MobObjTest
