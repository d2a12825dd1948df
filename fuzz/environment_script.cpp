// An environment script of any bytes: refused, or a component of at most 100 sounds
// whose valid sounds have instances. The component is then processed through its warm-up
// with the listener near and far, its category off and on, displaced, deactivated and
// copied.
#include <cstddef>
#include <cstdint>

#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_EnvironmentSound.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "TonalLib/CQW_Mixer.h"
#include "fuzz/FuzzRamDrive.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

const char kScript[] = "Sfx\\Fuzz.env";

void Check(const CQW_EnvironmentSoundComponent& component) {
    if (component.GetSoundCount() < 0 || component.GetSoundCount() > CQW_EnvironmentSoundComponent::kMaxSounds)
        __builtin_trap();
    for (int i = 0; i < CQW_EnvironmentSoundComponent::kMaxSounds; ++i) {
        const CQW_EnvironmentSound* sound = component.GetSound(i);
        if (sound && sound->IsValid() != (sound->GetInstance() != nullptr)) __builtin_trap();
    }
}

void Drive(CQW_EnvironmentSoundComponent& component) {
    NOX::ISoundListener* listener = CQW_AudioManager::GetManager()->GetListener();
    CQW_Mixer::SCategory& category =
        CQW_AudioManager::GetManager()->GetMixer()->GetCategory(CQW_Mixer::eCat_Sfx);
    component.SetActive(true);
    for (int i = 0; i < 12; ++i) {
        listener->SetPosition(NOX::GVector3(static_cast<float>(i % 3) * 40.0f, 0.0f, 0.0f));
        category.bEnabled = i != 9;
        component.Process(i % 4 == 0 ? 3000 : 16);
    }
    category.bEnabled = true;
    component.Displace(NOX::GVector3(5, 0, 5));
    component.Process(16);
    component.Displace(NOX::GVector3(0, 0, 0));
    component.SetActive(false);
    component.Process(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // The RAM drive first: the audio library's start makes the file layer's.
    FuzzRamDrive::Install(kScript, data, size);
    SoundScriptHarness::ServeXml("", nullptr, 0);
    {
        CQW_EnvironmentSoundComponent component;
        SoundScriptHarness::ReadDriveCopy(component, kScript, Check, Drive);
    }
    if (CQW_EnvironmentSoundComponent::s_iComponentCounter != 0) __builtin_trap();
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
