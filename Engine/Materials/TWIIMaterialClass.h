// What every material class of the engine does the same way, given its class id
// (Derived::kClassId): the registry's create function and the class's registration, the
// class id, and the pass protocol of a material that programs its whole set-up in
// BeginMaterial (one pass, nothing to undo after it). Adds no field: a material's record
// is the layout of the class below it.
#pragma once
#include "Core/CSerializationRegistry.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Materials/CMaterial.h"

namespace NOX {

template <class Derived, class Base>
class TWIIMaterialClass : public Base {
public:
    // The material registry's create function: a new material, or null without memory.
    static CMaterial* Create() { return NOX_NEW Derived; }
    // Enters the class in the material and serialization registries.
    static void Register() {
        if (TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance()) {
            registry->Register(Derived::kClassId, &Create);
        }
        if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
            registry->template Register<Derived>(Derived::kClassId);
        }
    }

    unsigned int GetClassId() const override { return Derived::kClassId; }
    // One pass; nothing to undo.
    int EndMaterial(const CRenderDeviceStateContext&) override { return 1; }
    int BeginPass(const unsigned int&, const CRenderDeviceStateContext&) override { return 1; }
    int EndPass() override { return 1; }

protected:
    template <class Arg>
    explicit TWIIMaterialClass(Arg arg) : Base(arg) {}
};

}  // namespace NOX
