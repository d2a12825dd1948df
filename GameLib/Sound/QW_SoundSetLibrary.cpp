/*
 * Lends out instances of a library's sounds by index and takes them back, with null pointers
 * passing through harmlessly and the caller's pointer cleared on each return.
 */
#include "GameLib/Sound/QW_SoundSetLibrary.h"

#include <cstring>

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

namespace QW_SoundSetLibrary {

CQW_Sound* Instance(CQW_SoundLib* library, int32_t index) {
    if (!library || index < 0) return nullptr;
    CQW_SoundTemplate* source = library->GetSoundTemplate(static_cast<unsigned int>(index));
    return source ? source->GetSoundInstance() : nullptr;
}

CQW_Sound3D* PositionalInstance(CQW_SoundLib* library, int32_t index) {
    CQW_Sound* sound = Instance(library, index);
    // HandBack clears the local pointer, so the cast below then yields null.
    if (sound && sound->GetKind() != CQW_Sound::eKind_Sound3D) HandBack(sound);
    return static_cast<CQW_Sound3D*>(sound);
}

void HandBack(CQW_Sound*& sound) {
    if (!sound) return;
    sound->Stop();
    sound->Release();
    sound = nullptr;
}

void HandBack(CQW_Sound3D*& sound) {
    // A reference to the base pointer cannot bind to a derived one, so a copy goes through the
    // other overload and the caller's pointer is cleared separately.
    CQW_Sound* plain = sound;
    HandBack(plain);
    sound = nullptr;
}

void GiveBack(CQW_SoundLib*& library) {
    if (!library) return;
    if (CQW_AudioManager* manager = CQW_AudioManager::GetManager()) manager->DestroySoundLib(library);
    library = nullptr;
}

bool CopyName(char (&out)[kNameSize], const char* name) {
    const size_t length = std::strlen(name);
    // The terminator needs a place too: 127 characters fit, 128 do not.
    if (length >= sizeof out) return false;
    std::memmove(out, name, length + 1);
    return true;
}

}  // namespace QW_SoundSetLibrary
