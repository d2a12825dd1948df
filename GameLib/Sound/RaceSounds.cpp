/*
 * Guards the race's use of audio library objects: libraries are released only while the manager
 * lists them, and instances are cast to positional only after their kind is checked.
 * PlacedInstance makes an instance from a library index, SameSample makes one from an existing
 * sound's template. Both return null when no instance can be had.
 */
#include "GameLib/Sound/RaceSounds.h"

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

namespace RaceSounds {

// Only the address is compared and the library itself is never read, so a pointer to one already
// freed may be asked about.
bool IsHeld(const CQW_SoundLib* library) {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    if (!library || !manager) return false;
    for (int slot = 0; slot < CQW_AudioManager::kMaxSoundLibs; ++slot) {
        if (manager->GetSoundLib(slot) == library) return true;
    }
    return false;
}

void ReleaseLibrary(CQW_SoundLib*& library) {
    if (IsHeld(library)) CQW_AudioManager::GetManager()->DestroySoundLib(library);
    library = nullptr;
}

CQW_Sound3D* Positional(CQW_Sound* sound) {
    return sound && sound->GetKind() == CQW_Sound::eKind_Sound3D ? static_cast<CQW_Sound3D*>(sound) : nullptr;
}

const CQW_Sound3D* Positional(const CQW_Sound* sound) {
    return sound && sound->GetKind() == CQW_Sound::eKind_Sound3D ? static_cast<const CQW_Sound3D*>(sound) : nullptr;
}

CQW_Sound3D* PlacedInstance(CQW_SoundLib* library, int index, float maxDist, float minDist) {
    if (!library || index < 0 || index >= library->GetSoundsNumber()) return nullptr;
    CQW_SoundTemplate* owner = library->GetSoundTemplate(static_cast<unsigned int>(index));
    CQW_Sound* sound = owner ? owner->GetSoundInstance() : nullptr;
    CQW_Sound3D* placed = Positional(sound);
    if (!placed) {
        // A sample without position goes back to its template here, because the caller gets null
        // and could not return it.
        if (sound) owner->DeleteSound(sound);
        return nullptr;
    }
    placed->SetPriority(1.0f);
    placed->SetMaxDist(maxDist);
    placed->SetMinDist(minDist);
    return placed;
}

void CopySettings(const CQW_Sound* from, CQW_Sound* to) {
    if (!from || !to) return;
    to->SetLooping(from->IsLooping());
    to->SetPriority(from->GetPriority());
    const CQW_Sound3D* source = Positional(from);
    CQW_Sound3D* placed = Positional(to);
    if (!source || !placed) return;
    placed->SetMaxDist(source->GetMaxDist());
    placed->SetMinDist(source->GetMinDist());
}

CQW_Sound* SameSample(const CQW_Sound* from) {
    CQW_SoundTemplate* owner = from ? from->GetTemplate() : nullptr;
    CQW_Sound* copy = owner ? owner->GetSoundInstance() : nullptr;
    // Both pointers may still be null here; CopySettings then does nothing and the null copy is
    // returned.
    CopySettings(from, copy);
    return copy;
}

}  // namespace RaceSounds
