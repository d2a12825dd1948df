// What the car and track sound sets do alike with the sound library they hold one
// reference of: take fresh instances of its sounds, hand instances back when the set goes,
// give the library back, and keep the names their scripts give.
#pragma once
#include <cstdint>

class CQW_Sound;
class CQW_Sound3D;
class CQW_SoundLib;

namespace QW_SoundSetLibrary {

constexpr int kNameSize = 128;

// A fresh instance of the library's sound index, or null (no library, no such sound, or
// the pool is full).
CQW_Sound* Instance(CQW_SoundLib* library, int32_t index);
// The same when it is positional; one without position is handed back and null returned.
CQW_Sound3D* PositionalInstance(CQW_SoundLib* library, int32_t index);
// Stops the instance and hands it back to its template; the pointer is null afterwards.
void HandBack(CQW_Sound*& sound);
void HandBack(CQW_Sound3D*& sound);
// Drops the set's reference to the library through the audio manager (when one exists);
// the pointer is null afterwards.
void GiveBack(CQW_SoundLib*& library);
// A name into a set's name field; false, the field untouched, when it does not fit.
bool CopyName(char (&out)[kNameSize], const char* name);

}  // namespace QW_SoundSetLibrary
