/*
 * Makes the seven animation track classes known by class id to two registries, one holding their
 * Create functions and one for serialization.
 */
#include "Engine/Animation/AnimTrackClasses.h"

#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/CConstantAnimTrack.h"
#include "Engine/Animation/CEulerBezierC0Point3AnimTrack.h"
#include "Engine/Animation/CEulerBezierC1AnimTrack.h"
#include "Engine/Animation/CEulerHermiteC1AnimTrack.h"
#include "Engine/Animation/CEulerLinearAnimTrack.h"
#include "Engine/Animation/CQuaternionCubicAnimTrack.h"
#include "Engine/Animation/CQuaternionLinearAnimTrack.h"

namespace NOX {

namespace {

// T must offer kClassId and a static Create. The registries are looked up separately, so a missing
// one skips only its own entry; nothing is retried, so both must exist before this runs.
template <class T>
void RegisterTrack() {
    if (TRegistry<IAnimTrack>* tracks = TRegistry<IAnimTrack>::GetInstance()) tracks->Register(T::kClassId, &T::Create);
    if (CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance()) {
        stored->Register<T>(T::kClassId);
    }
}

}  // namespace

// A new track class needs a line here, or neither registry learns its id from this function.
void RegisterAnimTrackClasses() {
    RegisterTrack<CConstantAnimTrack>();
    RegisterTrack<CQuaternionLinearAnimTrack>();
    RegisterTrack<CQuaternionCubicAnimTrack>();
    RegisterTrack<CEulerLinearAnimTrack>();
    RegisterTrack<CEulerHermiteC1AnimTrack>();
    RegisterTrack<CEulerBezierC1AnimTrack>();
    RegisterTrack<CEulerBezierC0Point3AnimTrack>();
}

}  // namespace NOX
