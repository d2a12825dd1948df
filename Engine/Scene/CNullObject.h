// A locator: a scene node with nothing of its own, used as a position and a hierarchy
// level. It draws nothing, updates nothing and answers no picks.
#pragma once
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CNullObject : public CObject3d {
public:
    static constexpr u32 kClassId = 0x1C27D012u;

    CNullObject() {}
    explicit CNullObject(SSerializationPrototype prototype) : CObject3d(prototype) {}

    // The create function of the scene-node registry: a new node, or null without memory.
    static CObject3d* Create();

    void Dump() const override {}
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
};

}  // namespace NOX
