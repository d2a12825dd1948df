// Where a car's model and its wheels are drawn, from the car's simulated state, until the
// car graphics place them: the model's origin lies the centre-of-mass offset back from
// the body's centre of mass, turned with the body; each wheel sits at its model position
// moved along the body's up axis by how far its suspension is compressed beyond the
// static compression, turned by the steering (front wheels) and by its spin.
#pragma once
#include "Core/GMatrix.h"

class CVehicle;

namespace CCarPose {

// The car model's object-to-world matrix.
NOX::GMatrix Body(const CVehicle& car);
// Wheel i's (0 front left, 1 front right, 2 rear left, 3 rear right) object-to-world
// matrix; the wheel's model is centred on its node.
NOX::GMatrix Wheel(const CVehicle& car, int wheel);

}  // namespace CCarPose
