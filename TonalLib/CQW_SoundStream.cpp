/*
 * Turns requests into records of a fixed array, linked in the order of the requests, and carries
 * them out later on the engine stream. A request takes a free record as a no-operation and then
 * fills it in; a drain asks CanRun about the head, runs it and frees the record. Attaching a file
 * creates the engine stream that play, stop, gain and the rest need, so it has to be queued before
 * them. When audio startup has failed, the commands count as runnable but leave the stream alone,
 * so the queue still empties.
 */
#include "TonalLib/CQW_SoundStream.h"

#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/ISound.h"
#include "GenericLib/RuTiming.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

namespace {

const char kFreeSlot[] = "INVALID";
const char kNoFile[] = "NULL";

bool Failed() { return CQW_AudioManager::IsAudioStartupFailed(); }

}  // namespace

CQW_SoundStream::CQW_SoundStream(const char*, bool flag, bool withPlayTime)
    : m_fGain(1.0f),
      m_iCategory(0),
      m_pSound(nullptr),
      m_szFileName(),
      m_uiStartTime(0),
      m_fPosition(0.0f),
      m_bRestart(true),
      m_pPlayTime(nullptr),
      m_fAttenuator(1.0f),
      m_bDeferred(true),
      m_bDrainAll(true),
      m_bDrop(true),
      m_pFirst(nullptr),
      m_pLast(nullptr),
      m_iBlocked(0),
      m_fSongFactor(1.0f),
      m_bFlag(flag) {
    // The text itself marks a slot as free; AttachStream looks for it and RemoveFirst writes it
    // back.
    for (int i = 0; i < kNumNameSlots; ++i) std::strcpy(m_aszNames[i], kFreeSlot);
    if (withPlayTime) {
        m_pPlayTime = NOX_NEW SPlayTime;
        if (m_pPlayTime) {
            m_pPlayTime->buffer = NOX::NoxNewA<uint32_t>(kPlayTimeEntries, __FILE__, __LINE__, __func__, 4);
            // The record can exist without its buffer when the second allocation fails.
            if (m_pPlayTime->buffer) std::memset(m_pPlayTime->buffer, 0, kPlayTimeEntries * sizeof(uint32_t));
            m_pPlayTime->pauseTime = 0;
            m_pPlayTime->paused = false;
        }
        RuInitTiming();
    }
}

CQW_SoundStream::~CQW_SoundStream() {
    // The engine stream goes first; commands still queued are then discarded without being run.
    if (m_pSound) {
        m_pSound->Terminate();
        NOX::Release(m_pSound);
    }
    while (m_pFirst) RemoveFirst();
    if (m_pPlayTime) {
        NOX::NOX_SAFE_DELETE_A(m_pPlayTime->buffer);
        NOX::NOX_SAFE_DELETE(m_pPlayTime);
    }
}

// ---- requests -------------------------------------------------------------------

void CQW_SoundStream::Enqueue(int32_t type, float value) {
    // With all 100 records in use the request is lost, and callers such as Play or SetGain get no
    // sign of it.
    SCommand* command = EnqueueNOPCommand();
    if (!command) return;
    command->arg.f = value;
    command->type = type;
}

void CQW_SoundStream::Play() { Enqueue(eCmd_Play, 0.0f); }
void CQW_SoundStream::Stop() { Enqueue(eCmd_Stop, 0.0f); }
void CQW_SoundStream::Pause() { Enqueue(eCmd_Pause, 0.0f); }
void CQW_SoundStream::SetGain(float gain) { Enqueue(eCmd_Gain, gain); }
void CQW_SoundStream::SetPosition(float seconds) { Enqueue(eCmd_Position, seconds); }
void CQW_SoundStream::SetPitch(float pitch) { Enqueue(eCmd_Pitch, pitch); }

void CQW_SoundStream::SetLoop(bool loop) {
    SCommand* command = EnqueueNOPCommand();
    if (!command) return;
    command->flag = loop ? 1 : 0;
    command->type = eCmd_Loop;
}

bool CQW_SoundStream::AttachStream(const char* name, bool flag) {
    // A null name travels through the slot as the text NULL and is turned back into a null when
    // the command runs.
    const char* text = name ? name : kNoFile;
    const size_t length = std::strlen(text);
    // The terminator needs a place too: 127 characters fit, 128 are refused.
    if (length >= static_cast<size_t>(kNameSize)) return false;
    int slot = 0;
    while (slot < kNumNameSlots && std::strcmp(m_aszNames[slot], kFreeSlot) != 0) ++slot;
    if (slot == kNumNameSlots) return false;
    // The slot is written only once a record is secured, so a full queue leaves it free.
    SCommand* command = EnqueueNOPCommand();
    if (!command) return false;
    std::memcpy(m_aszNames[slot], text, length + 1);
    command->arg.i = slot;
    command->flag = flag ? 1 : 0;
    command->type = eCmd_AttachStream;
    return true;
}

bool CQW_SoundStream::AttachWave(NOX::CWIIWave* wave, bool flag) {
    SCommand* command = EnqueueNOPCommand();
    if (!command) return false;
    command->arg.p = wave;
    command->flag = flag ? 1 : 0;
    command->type = eCmd_AttachWave;
    return true;
}

// ---- the queue ------------------------------------------------------------------

CQW_SoundStream::SCommand* CQW_SoundStream::EnqueueNOPCommand() {
    // The place in the array says nothing about the order of execution; only the links do.
    for (SCommand& command : m_aCommands) {
        if (command.type != eCmd_Free) continue;
        command.type = eCmd_Nop;
        command.arg.p = nullptr;
        command.flag = 0;
        command.next = nullptr;
        // m_pLast is trusted only while m_pFirst is set, so an empty queue starts again whatever
        // the tail held.
        command.prev = m_pFirst ? m_pLast : nullptr;
        if (m_pFirst) m_pLast->next = &command;
        else m_pFirst = &command;
        m_pLast = &command;
        return &command;
    }
    return nullptr;
}

int CQW_SoundStream::GetQueuedCount() const {
    int n = 0;
    for (const SCommand* c = m_pFirst; c; c = c->next) ++n;
    return n;
}

void CQW_SoundStream::RemoveFirst() {
    SCommand* first = m_pFirst;
    if (!first) return;
    m_pFirst = first->next;
    if (m_pFirst) m_pFirst->prev = nullptr;
    else m_pLast = nullptr;
    // The slot is given back here, so an attach releases it whether it was run, dropped or
    // discarded by the destructor.
    if (first->type == eCmd_AttachStream && first->arg.i >= 0 && first->arg.i < kNumNameSlots) {
        std::strcpy(m_aszNames[first->arg.i], kFreeSlot);
    }
    first->type = eCmd_Free;
    first->prev = first->next = nullptr;
}

// Decides whether the head may run now; a refusal also holds up everything behind it. A gain
// queued ahead of Play, while the stream is neither playing nor paused, therefore delays that Play
// until the gain is dropped.
bool CQW_SoundStream::CanRun(const SCommand& command) const {
    const bool failed = Failed();
    switch (command.type) {
        case eCmd_Nop:
        case eCmd_AttachStream:
        case eCmd_AttachWave:
            return true;
        case eCmd_Play:
        case eCmd_Stop:
        case eCmd_Pause:
        case eCmd_Loop:
            return failed || m_pSound != nullptr;
        case eCmd_Gain: {
            if (failed) return true;
            const uint32_t status = GetStatus();
            return m_pSound && (status == NOX::SOUND_STATUS_PLAYING || status == NOX::SOUND_STATUS_PAUSED);
        }
        case eCmd_Position:
        case eCmd_Pitch:
            return failed || (m_pSound && GetStatus() == NOX::SOUND_STATUS_PLAYING);
        default:
            return false;  // a free record or an unknown type never runs
    }
}

// Uses m_pSound without testing it: CanRun lets these commands through only with an engine stream
// or after a failed startup, which each case checks first. Call it only for a command that CanRun
// has accepted.
void CQW_SoundStream::Run(const SCommand& command) {
    const bool failed = Failed();
    switch (command.type) {
        case eCmd_Play:
            if (failed) break;
            m_pSound->Play();
            m_uiStartTime = RuGetTicks();
            break;
        case eCmd_Stop:
            if (!failed) m_pSound->Stop();
            break;
        case eCmd_Pause:
            if (failed) break;
            // A further pause while the flag is set keeps the time of the first one.
            if (m_pPlayTime && !m_pPlayTime->paused) {
                m_pPlayTime->pauseTime = RuGetTicks();
                m_pPlayTime->paused = true;
            }
            m_pSound->Pause();
            break;
        case eCmd_Gain:
            if (failed) break;
            m_fGain = command.arg.f;
            // Reaches the engine only while the stream plays; a gain taken while paused is kept in
            // m_fGain for a later update.
            UpdateVolume();
            break;
        case eCmd_Position:
            if (failed) break;
            m_uiStartTime = RuGetTicks();
            m_bRestart = false;
            m_fPosition = command.arg.f;
            break;
        case eCmd_Loop:
            if (!failed) m_pSound->SetLoop(command.flag != 0);
            break;
        case eCmd_Pitch:
            if (!failed) m_pSound->SetPitch(command.arg.f);
            break;
        case eCmd_AttachWave:
            RealAttachWave(static_cast<NOX::CWIIWave*>(command.arg.p), command.flag != 0);
            break;
        default:
            break;
    }
}

int CQW_SoundStream::DeQueueSingleCommand() {
    if (!m_pFirst) return 1;
    if (!CanRun(*m_pFirst)) return 0;
    // The record is freed before the command runs from a copy: an attach may queue nothing,
    // but the name slot must be read before it is given back.
    const SCommand command = *m_pFirst;
    char name[kNameSize];
    const bool attach = command.type == eCmd_AttachStream && command.arg.i >= 0 && command.arg.i < kNumNameSlots;
    if (attach) std::memcpy(name, m_aszNames[command.arg.i], kNameSize);
    if (attach) {
        RemoveFirst();
        // The comparison ignores letter case, so a file called null would also detach.
        RealAttachStream(strcasecmp(name, kNoFile) == 0 ? nullptr : name, command.flag != 0);
    } else {
        Run(command);
        RemoveFirst();
    }
    return 1;
}

// The blocked count lives on between drains. A command that stays blocked gets four attempts in
// the first drain and one in each later drain, since the count is already at the limit; the ninth
// drain makes the twelfth attempt and drops it. Any command that runs sets the count back to 0.
void CQW_SoundStream::DeQueueCommands() {
    while (m_pFirst) {
        if (DeQueueSingleCommand() == 0) {
            ++m_iBlocked;
        } else {
            m_iBlocked = 0;
        }
        if (m_iBlocked >= kAttemptsPerDrain) break;
    }
    if (m_iBlocked > kDropAfter) RemoveFirst();
    // A count of 0 here means that the loop emptied the queue, so this clears the tail too.
    if (m_iBlocked == 0) m_pLast = m_pFirst;
}

// ---- what the commands do -------------------------------------------------------------

void CQW_SoundStream::RealAttachStream(const char* name, bool) {
    if (Failed()) return;
    // Detaching leaves m_szFileName as it was, so GetFileName still gives the last attached name.
    if (!name) {
        if (m_pSound) {
            m_pSound->Terminate();
            NOX::Release(m_pSound);
        }
        return;
    }
    std::strncpy(m_szFileName, name, kNameSize - 1);
    m_szFileName[kNameSize - 1] = '\0';
    if (m_pSound) {
        m_pSound->Terminate();
        NOX::Release(m_pSound);
    }
    m_pSound = NOX::CSoundManager::Create(NOX::CSoundManager::kSoundStreamClassId);
    // The engine gets the member copy, which outlasts this call, whereas name may point into the
    // local buffer of DeQueueSingleCommand.
    if (m_pSound) m_pSound->InitializeFromFile(m_szFileName);
}

void CQW_SoundStream::RealAttachWave(NOX::CWIIWave*, bool) {
    // A wave never plays through a stream handle: either way the stream goes.
    if (Failed()) return;
    if (m_pSound) {
        m_pSound->Terminate();
        NOX::Release(m_pSound);
    }
}

// ---- outside the queue ------------------------------------------------------------

uint32_t CQW_SoundStream::GetStatus() const {
    return m_pSound ? static_cast<uint32_t>(m_pSound->GetStatus()) : 0u;
}

float CQW_SoundStream::GetOutputVolume() const {
    // Stays 1 when there is no manager or mixer, so the category then has no influence.
    float category = 1.0f;
    if (CQW_AudioManager* manager = CQW_AudioManager::GetManager()) {
        if (CQW_Mixer* mixer = manager->GetMixer()) {
            const CQW_Mixer::SCategory& c = mixer->GetCategory(m_iCategory);
            category = c.bEnabled ? c.Gain() : 0.0f;
        }
    }
    // With a gain of 0.5, a category gain of 0.8 and a song factor of 0.5 the result is 0.2, the
    // attenuator being 1.
    return m_fAttenuator * m_fGain * category * m_fSongFactor;
}

void CQW_SoundStream::UpdateVolume() {
    // A stream that is paused or stopped is left alone; the next call made while it plays brings
    // it up to date.
    if (Failed() || !m_pSound || m_pSound->GetStatus() != NOX::SOUND_STATUS_PLAYING) return;
    const float volume = GetOutputVolume();
    if (volume != m_pSound->GetVolume()) m_pSound->SetVolume(volume);
}
