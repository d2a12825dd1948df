// Makes materials by class id through the material registry (TRegistry<CMaterial>),
// which start-up fills with the console's material classes.
#pragma once
#include "Engine/CMaterial.h"

namespace NOX {

class CMaterialManager {
public:
    // A new material of the class registered under classId, with one reference; null
    // when no class is registered there. The pipeline is not used: the material
    // carries its class's own.
    static CMaterial* Create(u32 classId, eMaterialPipeline pipeline);
};

}  // namespace NOX
