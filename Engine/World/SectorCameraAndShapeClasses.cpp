/*
 * Enters a sectorized world, debug shapes and cameras in the registries that create objects by
 * class id, and the world and shapes in the serialization registry too. The helper templates fetch
 * a registry and test the id before adding to it. An id already held therefore keeps its earlier
 * entry, whoever made it.
 */
#include "Engine/World/SectorCameraAndShapeClasses.h"

#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Scene/CArrow.h"
#include "Engine/Scene/CBox.h"
#include "Engine/Scene/CCone.h"
#include "Engine/Scene/CCylinder.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Camera/CFirstPersonCameraEX.h"
#include "Engine/Camera/COrbitCameraEX.h"
#include "Engine/Camera/CPanCameraEX.h"
#include "Engine/World/CSectorizedWorld.h"
#include "Engine/Scene/CSphere.h"
#include "Engine/Scene/ConvexBodyObj3d.h"

namespace NOX {

namespace {

// Base picks the registry: CWorld for worlds, CObject3d for scene nodes. When that registry does
// not exist, nothing is registered and the caller is not told.
template <class Base>
void RegisterCreate(u32 classId, typename TRegistry<Base>::CreateFunc create) {
    TRegistry<Base>* registry = TRegistry<Base>::GetInstance();
    if (registry && !registry->IsRegistered(classId)) registry->Register(classId, create);
}

template <class T>
void RegisterStored(u32 classId) {
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    if (stored && !stored->IsRegistered(classId)) stored->Register<T>(classId);
}

// T must offer kClassId and a Create that fits the scene-node registry; one id serves both
// registries.
template <class T>
void RegisterShape() {
    RegisterCreate<CObject3d>(T::kClassId, &T::Create);
    RegisterStored<T>(T::kClassId);
}

}  // namespace

void RegisterSectorCameraAndShapeClasses() {
    RegisterCreate<CWorld>(CSectorizedWorld::kClassId, &CSectorizedWorld::Create);
    RegisterStored<CSectorizedWorld>(CSectorizedWorld::kClassId);

    RegisterShape<CArrow>();
    RegisterShape<CBox>();
    RegisterShape<CCone>();
    RegisterShape<CCylinder>();
    RegisterShape<CSphere>();
    RegisterShape<ConvexBodyObj3d>();

    // The cameras get no serialization entry here, only a create function.
    RegisterCreate<CObject3d>(CFirstPersonCamera::kClassId, &CFirstPersonCamera::CreateNode);
    RegisterCreate<CObject3d>(CFirstPersonCameraEX::kClassId, &CFirstPersonCameraEX::Create);
    RegisterCreate<CObject3d>(COrbitCameraEX::kClassId, &COrbitCameraEX::Create);
    RegisterCreate<CObject3d>(CPanCameraEX::kClassId, &CPanCameraEX::Create);
}

}  // namespace NOX
