/*
 * Plays one wave on one hardware voice. Initialize or InitializeFromFile supplies the wave, Play
 * acquires and prepares the voice, and Update turns changed parameters into articulator values and
 * notices the end of a one-shot. Volume, pitch, pan and loop changes are stored and flagged in
 * m_bParamsChanged, so a sound without a voice keeps them until it plays. The status and the saved
 * voice block together tell Play whether to start afresh or resume.
 */
#include "Engine/Sound/CWIISound.h"

#include <cmath>
#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Sound/CInterruptsOff.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIIWave.h"
#include "Platform/OS/OS.h"
#include "Platform/SP/SPAdpcmFile.h"

namespace NOX {

namespace {

// v within [lo, hi]; NaN gives lo.
float Clamped(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// The single sound file's header that holds an entry read from one.
SPFile::AdpcmHeader HeaderOf(const SPSoundEntry& entry) {
    SPFile::AdpcmHeader header;
    header.sampleRate = entry.sampleRate;
    header.loopFlag = entry.type == SP_TYPE_ADPCM_LOOPED ? 1 : 0;
    header.loopStart = static_cast<u32>(entry.loopAddr);
    header.endAddr = static_cast<u32>(entry.endAddr);
    header.currentAddr = static_cast<u32>(entry.currentAddr);
    if (entry.adpcm) header.state = *entry.adpcm;
    return header;
}

}  // namespace

CWIISound::CWIISound()
    : m_oArtSound(),
      m_oVolumeArt(),
      m_oPitchArt(),
      m_pWave(nullptr),
      m_pSecondWave(nullptr),
      m_pVoice(nullptr),
      m_oPausedBlock(),
      m_bPausedBlockKept(0),
      m_uiSampleDataSize(0),
      m_eStatus(SOUND_STATUS_NO_WAVE),
      m_bLoop(0),
      m_fVolume(1.0f),
      m_uiBaseFrequency(0),
      m_fPitch(1.0f),
      m_fPriority(1.0f),
      m_fPan(0.0f),
      m_fHandedness(g_pWIIAudioDevice && g_pWIIAudioDevice->GetCoordSystemType() == eCoordSystemLH ? -1.0f : 1.0f),
      m_bParamsChanged(1),
      m_pSampleMemory(nullptr) {}

CWIISound::~CWIISound() { CWIISound::Terminate(); }

// ---- the platform's values -------------------------------------------------------------

s32 CWIISound::VolumeToAttenuation(float volume) {
    // Multiplied rather than shifted: the level is negative.
    if (!(volume > 0.0f)) return -904 * 65536;
    // The logarithm is cut to whole tenths before scaling: volume 0.5 gives -60.2, kept as -60,
    // which is -6 dB. Zero, negative and NaN volumes have no finite logarithm and take the floor
    // of -904 above.
    return static_cast<s32>(200.0f * std::log10(volume)) * 65536;
}

s32 CWIISound::PitchToCents(float pitch) {
    // 1200 times the base-2 logarithm, cut to whole cents: pitch 1 gives 0 and 1.5 gives 701. The
    // pitch must be positive; SetPitch keeps it at 0.01 or more, about -7972 cents, which still
    // fits 16.16.
    return static_cast<s32>(1200.0f * std::log(pitch) / 0.6931471824645996f) * 65536;
}

u8 CWIISound::PanToByte(float pan) {
    // Pan -1 gives 0, the centre gives 64, and 1 gives 128, which is cut to 127.
    const int byte = static_cast<int>(64.0f * pan + 64.0f);
    return static_cast<u8>(byte < 0 ? 0 : (byte > 127 ? 127 : byte));
}

u32 CWIISound::PriorityToVoicePriority(float priority) {
    // Priorities 0, 0.5 and 1 give 1, 16 and 31, so a clamped priority never yields 0.
    return static_cast<u8>(static_cast<int>(30.0f * priority + 1.0f));
}

// ---- waves -----------------------------------------------------------------------------

int CWIISound::Initialize(IWave* wave) { return Initialize(dynamic_cast<CWIIWave*>(wave)); }

int CWIISound::Initialize(IWave* first, IWave* second) {
    return Initialize(dynamic_cast<CWIIWave*>(first), dynamic_cast<CWIIWave*>(second));
}

int CWIISound::Initialize(CWIIWave*, CWIIWave*) { return 0; }

int CWIISound::Initialize(CWIIWave* wave) {
    // A sound initialised again lets go of its voice and wave first.
    if (m_pWave || m_pSampleMemory) Terminate();
    m_eStatus = SOUND_STATUS_NO_WAVE;
    // By now any previous wave has been released, so a refusal leaves the sound with none.
    if (!g_pWIIAudioDevice || !wave) return 0;
    m_pWave = wave;
    AddRef(m_pWave);
    m_uiBaseFrequency = wave->GetSampleEntry().sampleRate;
    m_eStatus = SOUND_STATUS_STOPPED;
    return 1;
}

// Undoes a load that fails after Initialize succeeded, when the wave has two references: the
// sound's and the loader's. Any sample memory is the caller's to free.
void CWIISound::ForgetFile(CWIIWave* wave) {
    Release(m_pWave);
    m_uiBaseFrequency = 0;
    m_eStatus = SOUND_STATUS_NO_WAVE;
    Release(wave);
}

int CWIISound::InitializeFromFile(const char* fileName) {
    if (m_pWave || m_pSampleMemory) Terminate();
    m_eStatus = SOUND_STATUS_NO_WAVE;
    CWIIWave* wave = NOX_NEW CWIIWave;
    if (!wave) return 0;
    SPSoundEntry singleFile{};  // type 0: the file starts with its header
    if (!wave->Open(fileName, &singleFile, 1, nullptr) || wave->GetSize() == 0 || !Initialize(wave)) {
        // Initialize comes last in the condition and takes its reference only on success, so only
        // the loader's reference has to go.
        Release(wave);
        return 0;
    }
    const u32 size = wave->GetSize();
    const u32 rounded = (size + 31u) & ~31u;
    u8* memory = static_cast<u8*>(CExtMemAllocatorBase::Malloc(size, 32, __FILE__, __LINE__, __func__));
    if (!memory) {
        ForgetFile(wave);
        return 0;
    }
    // A table of the one sound, made the entry of the loaded samples. The library checks
    // that every address lies inside them: a voice plays wherever they point.
    SPSoundEntry& entry = wave->GetSampleEntry();
    const std::vector<u8> made = SPFile::SingleEntryTable(HeaderOf(entry), size);
    alignas(8) u8 table[SP_TABLE_HEADER_BYTES + SP_ENTRY_BYTES + SP_ADPCM_BYTES];
    std::memcpy(table, made.data(), sizeof table);
    SPSoundTable* one = reinterpret_cast<SPSoundTable*>(table);
    unsigned int read = 0;
    // The table is set up from the address and size of the memory alone, so its checks come before
    // the file is read.
    if (made.size() != sizeof table || !SPInitSoundTableEx(one, sizeof table, memory, size) || !wave->ResetFile() ||
        !wave->Read(memory, size, &read)) {
        CExtMemAllocatorBase::Free(memory, __FILE__, __LINE__, __func__);
        ForgetFile(wave);
        return 0;
    }
    const SPSoundEntry& adjusted = *SPGetSoundEntry(one, 0);
    // Copying the whole entry also overwrites its adpcm pointer with one into the local table, so
    // the wave's own pointer is saved here and put back afterwards.
    SPAdpcmEntry* state = entry.adpcm;
    entry = adjusted;
    *state = *adjusted.adpcm;  // the wave keeps its own copy: the table is gone on return
    entry.adpcm = state;
    if (read < rounded) std::memset(memory + read, 0, rounded - read);
    // The audio hardware reads main memory, not the CPU's data cache, so the samples must be
    // written out before a voice plays them.
    DCFlushRange(memory, rounded);
    m_pSampleMemory = memory;
    m_uiSampleDataSize = size;
    m_eStatus = SOUND_STATUS_STOPPED;
    Release(wave);  // the sound keeps its own reference
    return 1;
}

int CWIISound::Terminate() {
    Stop();  // the voice goes before the samples it reads
    Release(m_pWave);
    Release(m_pSecondWave);
    CExtMemAllocatorBase::Free(m_pSampleMemory, __FILE__, __LINE__, __func__);
    m_pSampleMemory = nullptr;
    m_uiSampleDataSize = 0;
    m_eStatus = SOUND_STATUS_NO_WAVE;
    return 1;
}

// ---- voices ----------------------------------------------------------------------------

bool CWIISound::AcquireVoice() {
    // Play calls this holding the interrupt lock: a drop between getting the voice and entering it
    // in the table would find no owner to tell.
    AXVPB* voice = AXAcquireVoice(PriorityToVoicePriority(m_fPriority), &CWIIAudioDevice::VoiceDropCallback, 0);
    if (!voice) {
        CLog::OnConsole("WARNING! Voice Acquisition failed!\n");
        return false;
    }
    m_pVoice = voice;
    if (g_pWIIAudioDevice) g_pWIIAudioDevice->SetChannel(voice->index, this);
    return true;
}

void CWIISound::ReleaseVoice() {
    if (!m_pVoice) return;
    // The articulation must let go of the voice before AX gets it back, and the table entry is
    // cleared while the voice's index can still be read.
    AXARTRemoveSound(&m_oArtSound);
    if (g_pWIIAudioDevice) g_pWIIAudioDevice->ClearChannel(m_pVoice->index, this);
    AXFreeVoice(m_pVoice);
    m_pVoice = nullptr;
}

// Unlike ReleaseVoice, this neither frees the voice, which AX has already taken, nor touches the
// device's table, which the callers clear. No position is saved, so the next Play starts from the
// beginning.
void CWIISound::OnVoiceDropped(AXVPB* voice) {
    CInterruptsOff interrupts;
    AXARTRemoveSound(&m_oArtSound);
    if (m_pVoice == voice) m_pVoice = nullptr;
    if (m_eStatus != SOUND_STATUS_NO_WAVE) m_eStatus = SOUND_STATUS_STOPPED;
}

void CWIISound::Prepare() {
    SPSoundEntry& entry = m_pWave->GetSampleEntry();
    DCFlushRange(&entry, sizeof entry);
    SPPrepareSound(&entry, m_pVoice, entry.sampleRate);
    AXSetVoiceType(m_pVoice, AX_PB_TYPE_NORMAL);
    AXSetVoiceSrcType(m_pVoice, AX_SRC_TYPE_LINEAR);
    AXARTInitSound(&m_oArtSound, m_pVoice, entry.sampleRate);
    AddArticulators();
    // Added last, so that the sound joins the serviced list with its articulators in place.
    AXARTAddSound(&m_oArtSound);
}

int CWIISound::Play() {
    // Without a wave there is nothing to prepare the voice from.
    if (!m_pWave || m_eStatus == SOUND_STATUS_NO_WAVE) return 0;
    if (m_eStatus == SOUND_STATUS_PLAYING) return 1;
    {
        CInterruptsOff interrupts;
        if (!m_pVoice && !AcquireVoice()) return 0;
        // Prepare would start the sample again. A resumed sound takes the saved block instead and
        // keeps the articulators of its earlier start, so only the voice pointer in m_oArtSound
        // changes.
        if (m_eStatus == SOUND_STATUS_PAUSED && m_bPausedBlockKept) {
            // The new voice goes on where the old one was paused.
            m_pVoice->pb = m_oPausedBlock;
            m_pVoice->sync |= AX_SYNC_USER_ADDR;
            m_oArtSound.axvpb = m_pVoice;
            AXARTAddSound(&m_oArtSound);
        } else {
            Prepare();
        }
        m_bPausedBlockKept = 0;
        // Also needed after a resume: the block was saved with the voice already stopped.
        AXSetVoiceState(m_pVoice, AX_PB_STATE_RUN);
        m_eStatus = SOUND_STATUS_PLAYING;
        m_bParamsChanged = 1;
    }
    OnPlay();
    // The articulators are set before the next audio frame.
    Update();
    return 1;
}

int CWIISound::Stop() {
    if (m_pWave) m_eStatus = SOUND_STATUS_STOPPED;
    CInterruptsOff interrupts;
    if (m_pVoice) {
        AXSetVoiceState(m_pVoice, AX_PB_STATE_STOP);
        ReleaseVoice();
    }
    // A stop during a pause forgets the position, so the next Play goes through Prepare.
    m_bPausedBlockKept = 0;
    return 1;
}

int CWIISound::Pause() {
    if (m_eStatus == SOUND_STATUS_PAUSED) return 1;
    if (!m_pWave) return 0;
    // A stopped sound can be paused too; with no voice there is no block to keep, and Play then
    // starts it from the beginning.
    m_eStatus = SOUND_STATUS_PAUSED;
    CInterruptsOff interrupts;
    if (m_pVoice) {
        // Stopped before the copy and copied before the release, while the voice still belongs to
        // this sound.
        AXSetVoiceState(m_pVoice, AX_PB_STATE_STOP);
        m_oPausedBlock = m_pVoice->pb;
        m_bPausedBlockKept = 1;
        ReleaseVoice();
    }
    return 1;
}

int CWIISound::Update() {
    UpdateVoice();
    return 1;
}

void CWIISound::UpdateVoice() {
    CInterruptsOff interrupts;
    // Returns with m_bParamsChanged still set, so the changes wait for the next voice.
    if (!m_pVoice) return;
    if (m_bParamsChanged) {
        // The sample entry decides the loop flag when the voice is prepared; here the sound's own
        // setting replaces it.
        if (m_pVoice->pb.addr.loopFlag != m_bLoop) {
            m_pVoice->pb.addr.loopFlag = m_bLoop;
            m_pVoice->sync |= AX_SYNC_USER_ADDR;
        }
        m_oVolumeArt.attenuation = VolumeToAttenuation(m_fVolume);
        WriteArticulators();
        m_oPitchArt.cents = PitchToCents(m_fPitch);
        m_bParamsChanged = 0;
    }
    // The platform stopped the voice at the end of a one-shot sample.
    if (m_pVoice->pb.state == AX_PB_STATE_STOP) {
        m_eStatus = SOUND_STATUS_STOPPED;
        ReleaseVoice();
    }
}

// ---- parameters ------------------------------------------------------------------------

void CWIISound::SetLoop(bool loop) {
    if ((m_bLoop != 0) == loop) return;
    m_bLoop = loop ? 1 : 0;
    m_bParamsChanged = 1;
}

void CWIISound::SetVolume(float volume) {
    volume = Clamped(volume, 0.0f, 1.0f);
    if (volume == m_fVolume) return;
    m_fVolume = volume;
    m_bParamsChanged = 1;
}

void CWIISound::SetPitch(float pitch) {
    // The lower limit keeps the logarithm in PitchToCents finite.
    m_fPitch = Clamped(pitch, 0.01f, 4.0f);
    m_bParamsChanged = 1;
}

void CWIISound::SetPriority(float priority) {
    m_fPriority = Clamped(priority, 0.0f, 1.0f);
    // The priority goes straight to AX rather than through Update, so the lock is taken here.
    CInterruptsOff interrupts;
    if (m_pVoice) AXSetVoicePriority(m_pVoice, PriorityToVoicePriority(m_fPriority));
}

void CWIISound::SetPan(float pan) {
    pan = Clamped(pan, -1.0f, 1.0f);
    if (pan == m_fPan) return;
    m_fPan = pan;
    m_bParamsChanged = 1;
}

}  // namespace NOX
