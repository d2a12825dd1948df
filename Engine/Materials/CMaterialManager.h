// Makes materials by class id through the material registry (TRegistry<CMaterial>),
// which start-up fills with the console's material classes.
#pragma once
#include "Engine/Materials/CMaterial.h"

namespace NOX {

class CMaterialManager {
public:
    // A new material of the class registered under classId, with one reference; null
    // when no class is registered there. The pipeline is not used: the material
    // carries its class's own.
    static CMaterial* Create(u32 classId, eMaterialPipeline pipeline);
    // A new material of class T (through T's class id); null when the class registered
    // under that id is not T.
    template <class T>
    static T* Create(eMaterialPipeline pipeline = eMATERIALPIPELINE_1) {
        CMaterial* material = Create(T::kClassId, pipeline);
        T* typed = dynamic_cast<T*>(material);
        if (!typed) Release(material);
        return typed;
    }

    // Enters the console's six material classes in the material and serialization
    // registries.
    static void RegisterClasses();
};

}  // namespace NOX
