// The interface of the generic material: the operations the generic materials have in common.
// It adds no data.
#pragma once
#include "Engine/Materials/IGenericMaterialCommon.h"

namespace NOX {

class IGenericMaterial : public IGenericMaterialCommon {
public:
    using IGenericMaterialCommon::IGenericMaterialCommon;
};

}  // namespace NOX
