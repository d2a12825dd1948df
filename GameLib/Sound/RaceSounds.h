// What the race's sound objects share about the audio library's objects they hold: a
// library is given back only while the audio manager still lists it, a sound is placed
// only when it is positional, and copies take instances of their own of the same samples.
#pragma once

class CQW_Sound;
class CQW_Sound3D;
class CQW_SoundLib;

namespace RaceSounds {

// The audio manager still lists the library (a closed manager freed its libraries with
// their instances).
bool IsHeld(const CQW_SoundLib* library);
// Gives one reference of the library back to the audio manager and forgets it. A library
// that a closed manager already freed is not touched again.
void ReleaseLibrary(CQW_SoundLib*& library);
// The sound as a positional one, or null (also for null).
CQW_Sound3D* Positional(CQW_Sound* sound);
const CQW_Sound3D* Positional(const CQW_Sound* sound);
// A fresh instance of sample index of the library with priority 1.0 at the distances, or
// null: an index the library does not have, no room in the instance pool, or a sample
// without position (handed back to its template).
CQW_Sound3D* PlacedInstance(CQW_SoundLib* library, int index, float maxDist, float minDist);
// Gives to the looping flag, the priority and, both being positional, the distances of
// from (nothing when either is null).
void CopySettings(const CQW_Sound* from, CQW_Sound* to);
// A fresh instance of from's sample with from's settings, or null (no sample, or no room
// in the instance pool).
CQW_Sound* SameSample(const CQW_Sound* from);

}  // namespace RaceSounds
