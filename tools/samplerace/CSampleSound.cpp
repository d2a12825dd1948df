/*
 * Plays menu music and a looped 3D hum at the sample world's lamp through the shared audio
 * manager. StartAudio must come before StartWorld, which does nothing without a manager; StopWorld
 * undoes only the world's part, and Stop undoes both. Update moves the listener only while the
 * world's part is on, but advances the manager either way.
 */
#include "tools/samplerace/CSampleSound.h"

#include <cmath>

#include "Core/CLog.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Sound/ISoundListener.h"
#include "Engine/World/CWorld.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

using NOX::GVector3;

const char* const CSampleSound::LAMP_PACK = "Sfx\\Lamp.rws";
const char* const CSampleSound::LAMP_NODE = "lamp";
const GVector3 CSampleSound::kDefaultLamp(6.0f, 5.0f, -7.0f);

GVector3 CSampleSound::FindLamp(const NOX::CWorld* world) {
    if (world) {
        if (const NOX::CObjects3dManager* objects = world->GetObjects3dManager()) {
            // The first node in list order with the name wins; a null world, no object list or no
            // match falls through to the default.
            for (unsigned int i = 0; i < objects->GetSize(); ++i) {
                NOX::CObject3d* node = objects->GetAt(i);
                if (node && node->DebugGetName() == LAMP_NODE) return node->GetWorldMatrix().GetTranslation();
            }
        }
    }
    return kDefaultLamp;
}

void CSampleSound::Start(NOX::CEngine* engine, const NOX::CWorld* world) {
    StartAudio(engine);
    StartWorld(world);
}

void CSampleSound::StartAudio(NOX::CEngine* engine) {
    Stop();
    // Set even when the manager fails to start, so Stop still closes the library; the other
    // methods test the manager as well.
    m_bStarted = true;
    if (!CQW_AudioManager::InitManager(engine, false, false))
        NOX::CLog::OnConsole("CSampleSound: no audio; the launcher runs silent\n");
}

void CSampleSound::StartWorld(const NOX::CWorld* world) {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    if (!m_bStarted || !manager) return;
    StopWorld();
    // Set before the steps that can fail, so StopWorld also destroys a library whose sound turned
    // out missing.
    m_bWorld = true;
    if (!manager->GetJukeBox()->SetUsage(CQW_JukeBox::eUsage_Menu)) {
        NOX::CLog::OnConsole("CSampleSound: no menu music on the disc\n");
    }
    m_vLamp = FindLamp(world);
    m_pLibrary = manager->CreateSoundLib(LAMP_PACK, false, false);
    CQW_SoundTemplate* hum = m_pLibrary ? m_pLibrary->GetSoundTemplate(0) : nullptr;
    CQW_Sound* sound = hum ? hum->GetSoundInstance() : nullptr;
    // The kind is checked because the cast below is not; a sound of another kind is given back at
    // once, while the library stays until StopWorld.
    if (!sound || sound->GetKind() != CQW_Sound::eKind_Sound3D) {
        NOX::CLog::OnConsole("CSampleSound: the lamp's sound \"%s\" is missing\n", LAMP_PACK);
        if (sound) sound->Release();
        return;
    }
    m_pHum = static_cast<CQW_Sound3D*>(sound);
    m_pHum->SetPos(m_vLamp);
    m_pHum->SetLooping(true);
    m_pHum->Play();
    NOX::CLog::OnConsole("CSampleSound: the lamp's hum plays at (%.2f, %.2f, %.2f)\n", m_vLamp.x, m_vLamp.y, m_vLamp.z);
}

void CSampleSound::StopWorld() {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    if (m_bWorld && manager) {
        // The hum came from the library's template, so it goes before the library.
        if (m_pHum) {
            m_pHum->Stop();
            m_pHum->Release();
        }
        if (m_pLibrary) manager->DestroySoundLib(m_pLibrary);
        // Music of another usage, selected since, is left alone.
        if (manager->GetJukeBox()->GetCurrentUsage() == CQW_JukeBox::eUsage_Menu)
            manager->GetJukeBox()->SetUsage(CQW_JukeBox::eUsage_None);
    }
    m_bWorld = false;
    m_pHum = nullptr;
    m_pLibrary = nullptr;
}

void CSampleSound::Update(const GVector3& eye, const GVector3& target, float dt) {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    if (!m_bStarted || !manager) return;
    // Whole milliseconds, fraction dropped: a dt of 0.0167 gives 16.
    const unsigned int ms = static_cast<unsigned int>(dt * 1000.0f);
    NOX::ISoundListener* listener = m_bWorld ? manager->GetListener() : nullptr;
    if (listener) {
        GVector3 at(target.x - eye.x, target.y - eye.y, target.z - eye.z);
        const float length = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
        // Scaled to unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). When eye and
        // target coincide the vector stays zero, which avoids dividing by zero.
        if (length > 0.0f) at = GVector3(at.x / length, at.y / length, at.z / length);
        listener->SetPosition(eye);
        listener->SetAt(at);
        listener->SetUp(GVector3(0.0f, 1.0f, 0.0f));
    }
    if (m_pHum) m_pHum->UpdateProperties(ms, false);
    manager->Update(ms);
}

void CSampleSound::Stop() {
    if (!m_bStarted) return;
    // Needs the manager, so it runs before CloseManager.
    StopWorld();
    m_bStarted = false;
    CQW_AudioManager::CloseManager(true);
}
