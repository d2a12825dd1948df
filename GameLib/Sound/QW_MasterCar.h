// The master car as the wheel and collision sounds see it: the car whose camera the
// listener follows, named by the race through the race sound manager. In a split-screen
// race the other followed car's wheel and contact points are carried into the master
// car's frame, so that both players hear their own car as the master car's listener
// hears it. Before the race names a master car every car counts as its own master and
// nothing is carried.
#pragma once
#include "Core/GVector3.h"

class CQW_SoundComponent;

namespace QW_MasterCar {

// The master car's sound component, or null while the race has named none.
CQW_SoundComponent* Get();
// The owner is the master car, or no master car is named.
bool IsMaster(const CQW_SoundComponent* owner);
// A point of the owner's car (world coordinates) carried to the same place relative to
// the master car: split-screen races only, for an owner that is not the master car and
// while both cars have their physics. Otherwise the point as it is.
NOX::GVector3 SplitScreenPoint(const CQW_SoundComponent* owner, const NOX::GVector3& point);

}  // namespace QW_MasterCar
