// The reference-counting list of scene nodes that worlds keep (one reference per listed
// node), and the creation of nodes by class id through the scene-node registry.
#pragma once
#include "Core/TManager.h"
#include "Core/TRegistry.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CObjects3dManager : public TManager<CObject3d> {
public:
    static constexpr u32 kClassId = 0x0B2FF5E4u;

    CObjects3dManager() {}
    // The other's nodes, each with one more reference.
    CObjects3dManager(const CObjects3dManager& other) : TManager<CObject3d>(other) {}
    CObjects3dManager& operator=(const CObjects3dManager& other) {
        TManager<CObject3d>::operator=(other);
        return *this;
    }

    // A new node of the kind registered under classId (reference count 1, in no list
    // or hierarchy), or null: for an id no kind registered, and without memory.
    static CObject3d* Create(u32 classId);
    // The same, as a T: null also when the id names a kind that is not a T (the node
    // made is released).
    template <class T>
    static T* Create(u32 classId) {
        CObject3d* node = Create(classId);
        T* typed = dynamic_cast<T*>(node);
        if (!typed && node) Release(node);
        return typed;
    }
};

// Enters the scene-node classes of this library in the scene-node registry (create
// functions) and in the serialization registry (virtual tables), each class's create
// registration first: CNullObject, then the node list itself.
void RegisterSceneNodeClasses();

}  // namespace NOX
