// Registration of one class in the registry of its base: the registry is made on first
// use, the line "registering class id" goes to the engine log, and the id's entry is
// set to the create function. A class's nested Registerer derives from this (or its
// constructor does the same), and the platform start holds one of each as a static, so
// that each class registers on the first start only.
#pragma once
#include "Core/TRegistry.h"

namespace NOX {

template <class Base>
struct TClassRegisterer {
    TClassRegisterer(u32 classId, typename TRegistry<Base>::CreateFunc create) {
        if (TRegistry<Base>* registry = TRegistry<Base>::GetInstance()) registry->Register(classId, create);
    }
};

}  // namespace NOX
