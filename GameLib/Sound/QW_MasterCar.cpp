#include "GameLib/Sound/QW_MasterCar.h"

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace QW_MasterCar {

CQW_SoundComponent* Get() {
    // The singleton is not made here: before the race sounds exist there is no master.
    const CQW_SoundManager* manager = CQW_SoundManager::s_poSoundManager;
    return manager ? manager->GetMasterComponent() : nullptr;
}

bool IsMaster(const CQW_SoundComponent* owner) {
    const CQW_SoundComponent* master = Get();
    return !master || master == owner;
}

NOX::GVector3 SplitScreenPoint(const CQW_SoundComponent* owner, const NOX::GVector3& point) {
    if (!CQW_SoundComponent::s_bIsSplit || !owner || IsMaster(owner)) return point;
    const CQW_PhysicsComponent* own = owner->GetPhysicsComponent();
    const CQW_PhysicsComponent* master = Get()->GetPhysicsComponent();
    if (!own || !master) return point;
    // The point in the owner's car frame (rows of its rotation), then out of the master's.
    return master->TransformVector(own->PointToLocal(point));
}

}  // namespace QW_MasterCar
