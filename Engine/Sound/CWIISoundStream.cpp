#include "Engine/Sound/CWIISoundStream.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/ClassRegisterer.h"
#include "Engine/Sound/CInterruptsOff.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIISound.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/OS/OS.h"

namespace NOX {

namespace {

// Nibble offsets inside a ring.
constexpr u64 kSegmentNibbles = 2ull * CWIISoundStream::kSegmentBytes;
constexpr u64 kLoopNibbles = 2ull * CWIISoundStream::kBlockBytes;  // the end of segment 1

// The channel header's current address and decoder state (big-endian).
constexpr u32 kHeaderCurrentAddress = 0x18;
constexpr u32 kHeaderCoefficients = 0x1C;
constexpr u32 kHeaderGain = 0x3C;
constexpr u32 kHeaderPredScale = 0x3E;
constexpr u32 kHeaderHistory = 0x40;

// The panning of the two voices never changes: hard left, hard right, all front.
constexpr u8 kPanLeft = 0;
constexpr u8 kPanRight = 127;
constexpr u8 kSpanFront = 127;

s32 FileBytes(GFileA* file) {
    const u64 size = file ? fsizeA(file) : 0;
    return size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(size);
}

// Where a channel's header says playing starts, as a nibble offset in the ring.
u64 StartNibble(const u8* header) { return CWIISoundStream::kHeaderNibbles + u64(Host::LoadBE32(header + kHeaderCurrentAddress)); }

}  // namespace

CWIISoundStream::Registerer::Registerer() { TClassRegisterer<ISound> registered(kClassId, &CWIISoundStream::Create); }

ISound* CWIISoundStream::Create() { return NOX_NEW CWIISoundStream; }

CWIISoundStream::CWIISoundStream()
    : m_uiLeftStart(0),
      m_uiRightStart(0),
      m_iRemaining(-1),
      m_iPendingRead(-1),
      m_iPendingOffset(0),
      m_pLeftBuffer(nullptr),
      m_pRightBuffer(nullptr),
      m_pReadBuffer(nullptr),
      m_pLeftVoice(nullptr),
      m_pRightVoice(nullptr),
      m_oPausedLeft(),
      m_oPausedRight(),
      m_bPausedKept(0),
      m_eStatus(SOUND_STATUS_NO_WAVE),
      m_bLoop(0),
      m_fVolume(1.0f),
      m_uiBaseFrequency(kSampleRate),
      m_fPriority(1.0f),
      m_fPan(0.0f),
      m_fPitch(1.0f),
      m_bParamsChanged(1),
      m_pFile(nullptr),
      m_oLeftSound(),
      m_oRightSound(),
      m_oLeftVolume(),
      m_oRightVolume(),
      m_oLeftPan(),
      m_oRightPan(),
      m_oLeftPitch(),
      m_oRightPitch(),
      m_bRefill(1),
      m_bSeekPending(0),
      m_bDropped(0),
      m_bClosing(0),
      m_bLastDataPlaced(0),
      m_uiLastPlayed(0),
      m_uiSegment0Bytes(0),
      m_aiStartHistory{{0, 0}, {0, 0}} {}

CWIISoundStream::~CWIISoundStream() { Terminate(); }

int CWIISoundStream::Initialize(IWave*) { return 0; }

int CWIISoundStream::Initialize(IWave*, IWave*) { return 0; }

// ---- the file ---------------------------------------------------------------------------

int CWIISoundStream::InitializeFromFile(const char* fileName) {
    Terminate();
    if (!g_pWIIAudioDevice) return 0;
    m_oFileName = fileName;
    m_iRemaining = -1;
    // The file layer may complete the open before it hands the file back: the completion
    // works from its own arguments.
    GFileA* file = fopenA(m_oFileName.c_str(), GFILEOPENMODE_READ, &AsyncFileCallback, this);
    if (!file) {
        Terminate();
        return 0;
    }
    m_pFile = file;
    return 1;
}

void CWIISoundStream::AsyncFileCallback(void* file, const s64& value, u32 status, int operation, void* stream) {
    if (stream) static_cast<CWIISoundStream*>(stream)->OnFileCompleted(file, value, status, operation);
}

void CWIISoundStream::OnFileCompleted(void* file, s64 value, u32 status, int operation) {
    if (operation == GFILEA_OP_CLOSE) {
        m_pFile = nullptr;
        return;
    }
    if (m_bClosing) return;
    const bool done = status == GFILEA_STATUS_READY;
    switch (operation) {
        case GFILEA_OP_OPEN:
            if (!done) {
                // The file layer lets a failed open go by itself: there is no file to wait
                // for, and a Play made meanwhile never starts.
                m_pFile = nullptr;
                m_iRemaining = -1;
                m_eStatus = SOUND_STATUS_NO_WAVE;
                return;
            }
            m_iRemaining = FileBytes(static_cast<GFileA*>(file));
            if (m_eStatus == SOUND_STATUS_PLAYING) {
                // A Play came before the open: it starts now.
                m_eStatus = SOUND_STATUS_STOPPED;
                Play();
            } else if (m_eStatus == SOUND_STATUS_NO_WAVE) {
                m_eStatus = SOUND_STATUS_STOPPED;
            }
            return;
        case GFILEA_OP_READ: {
            if (m_iPendingRead <= 0) return;  // not a read of ours
            if (!done) {
                // The segment keeps what it held; the next Update asks again.
                m_iPendingRead = -1;
                return;
            }
            const s64 got = value < 0 ? 0 : (value > m_iPendingRead ? m_iPendingRead : value);
            m_iPendingRead = 0;
            if (m_pLeftBuffer && m_pRightBuffer && m_pReadBuffer) {
                const u32 half = static_cast<u32>(got / 2);
                u8* left = m_pLeftBuffer + m_iPendingOffset;
                u8* right = m_pRightBuffer + m_iPendingOffset;
                // Whole segments: a short last block leaves silence behind it, not old data.
                std::memset(left, 0, kSegmentBytes);
                std::memset(right, 0, kSegmentBytes);
                std::memcpy(left, m_pReadBuffer, half);
                std::memcpy(right, m_pReadBuffer + half, half);
                DCFlushRange(left, kSegmentBytes);
                DCFlushRange(right, kSegmentBytes);
                if (m_iPendingOffset == 0) m_uiSegment0Bytes = half;
            }
            m_iRemaining -= static_cast<s32>(got);
            if (m_iRemaining < 0) m_iRemaining = 0;
            return;
        }
        case GFILEA_OP_SEEK:
            m_bSeekPending = 0;
            if (!done) return;  // tried again at the next end of the file
            m_iRemaining = FileBytes(static_cast<GFileA*>(file)) - static_cast<s32>(value < 0 ? 0 : value);
            if (m_iRemaining < 0) m_iRemaining = 0;
            return;
        default:
            return;
    }
}

bool CWIISoundStream::StartRead(s32 offset) {
    if (!m_bRefill || !m_pFile || !m_pReadBuffer) return false;
    // One request at a time: the file layer refuses a second one while still answering
    // as for a start, and the first would then land where the second was meant to.
    if (m_iPendingRead > 0 || m_bSeekPending) return false;
    if (m_iPendingRead == 0 && m_iPendingOffset == offset) return false;  // that segment is filled
    const s32 n = m_iRemaining <= 0 ? 0 : (m_iRemaining < s32(kBlockBytes) ? m_iRemaining : s32(kBlockBytes));
    m_iPendingOffset = offset;
    m_iPendingRead = n;
    // Nothing left to read counts as a read completed (the file layer need not hear of it).
    if (n > 0) freadA(m_pReadBuffer, static_cast<u32>(n), 1, m_pFile);
    return true;
}

void CWIISoundStream::Settle() {
    if (!m_pFile || (m_iPendingRead <= 0 && !m_bSeekPending)) return;
    fsyncA(m_pFile, true);
    // Whatever the file layer answered, nothing of ours is in flight any more.
    if (m_iPendingRead > 0) m_iPendingRead = -1;
    m_bSeekPending = 0;
}

// ---- buffers and voices ----------------------------------------------------------------

bool CWIISoundStream::AllocateBuffers() {
    // New buffers start silent: a segment not read yet plays nothing.
    if (!m_pReadBuffer) m_pReadBuffer = NoxNewA<u8>(kBlockBytes, __FILE__, __LINE__, __func__, 32);
    if (!m_pLeftBuffer) {
        m_pLeftBuffer = NoxNewA<u8>(kRingBytes, __FILE__, __LINE__, __func__, 32);
        if (m_pLeftBuffer) std::memset(m_pLeftBuffer, 0, kRingBytes);
    }
    if (!m_pRightBuffer) {
        m_pRightBuffer = NoxNewA<u8>(kRingBytes, __FILE__, __LINE__, __func__, 32);
        if (m_pRightBuffer) std::memset(m_pRightBuffer, 0, kRingBytes);
    }
    return m_pReadBuffer && m_pLeftBuffer && m_pRightBuffer;
}

void CWIISoundStream::FreeBuffers() {
    NOX_SAFE_DELETE_A(m_pReadBuffer);
    NOX_SAFE_DELETE_A(m_pLeftBuffer);
    NOX_SAFE_DELETE_A(m_pRightBuffer);
}

bool CWIISoundStream::AcquireVoice(AXVPB*& voice) {
    AXVPB* v = AXAcquireVoice(CWIISound::PriorityToVoicePriority(m_fPriority), &CWIIAudioDevice::VoiceStreamDropCallback, 0);
    if (!v) {
        CLog::OnConsole("WARNING! Voice Acquisition failed!\n");
        return false;
    }
    voice = v;
    if (g_pWIIAudioDevice) g_pWIIAudioDevice->SetChannel(v->index, this);
    return true;
}

void CWIISoundStream::ReleaseVoice(AXVPB*& voice, AXART_SOUND& sound) {
    if (!voice) return;
    AXARTRemoveSound(&sound);
    if (g_pWIIAudioDevice) g_pWIIAudioDevice->ClearChannel(voice->index, this);
    AXFreeVoice(voice);
    voice = nullptr;
}

void CWIISoundStream::Halt(bool rewind) {
    {
        CInterruptsOff interrupts;
        if (m_pLeftVoice) AXSetVoiceState(m_pLeftVoice, AX_PB_STATE_STOP);
        if (m_pRightVoice) AXSetVoiceState(m_pRightVoice, AX_PB_STATE_STOP);
        ReleaseVoice(m_pLeftVoice, m_oLeftSound);
        ReleaseVoice(m_pRightVoice, m_oRightSound);
        m_bPausedKept = 0;
    }
    // A read in flight lands in the buffers: it completes before they go.
    Settle();
    FreeBuffers();
    m_iPendingRead = -1;
    m_bDropped = 0;
    m_bLastDataPlaced = 0;
    if (rewind && m_pFile && m_iRemaining >= 0) {
        // Marked before the call: the file layer may complete the seek inside it.
        m_bSeekPending = 1;
        if (fseekA(m_pFile, 0, GSEEK_SET) != 0) m_bSeekPending = 0;
    }
}

void CWIISoundStream::SetupVoice(AXVPB* voice, const u8* buffer, u64 start) {
    AXPBADPCM adpcm{};
    for (int i = 0; i < 16; ++i) {
        adpcm.a[i / 2][i % 2] = static_cast<s16>(Host::LoadBE16(buffer + kHeaderCoefficients + 2 * i));
    }
    adpcm.gain = Host::LoadBE16(buffer + kHeaderGain);
    adpcm.pred_scale = Host::LoadBE16(buffer + kHeaderPredScale);
    adpcm.yn1 = static_cast<s16>(Host::LoadBE16(buffer + kHeaderHistory));
    adpcm.yn2 = static_cast<s16>(Host::LoadBE16(buffer + kHeaderHistory + 2));
    AXPBADDR addr{};
    addr.loopFlag = AX_PB_LOOP_ON;
    addr.format = AX_PB_FORMAT_ADPCM;
    addr.loopAddress = start + 2;
    addr.endAddress = start + kLoopNibbles - 1;
    addr.currentAddress = start + StartNibble(buffer);
    AXSetVoiceType(voice, AX_PB_TYPE_STREAM);
    AXSetVoiceAdpcm(voice, &adpcm);
    AXSetVoiceAddr(voice, &addr);
    AXSetVoiceSrcType(voice, AX_SRC_TYPE_NONE);
    AXSetVoiceState(voice, AX_PB_STATE_RUN);
}

void CWIISoundStream::AttachArticulators(AXVPB* voice, AXART_SOUND& sound, AXART_VOLUME& volume, AXART_PANNING& pan,
                                         AXART_PITCH& pitch, u8 panByte) {
    AXARTInitSound(&sound, voice, m_uiBaseFrequency);
    AXARTInitArtVolume(&volume);
    AXARTInitArtPanning(&pan);
    AXARTInitArtPitch(&pitch);
    AXARTAddArticulator(&sound, &volume.art);
    AXARTAddArticulator(&sound, &pan.art);
    AXARTAddArticulator(&sound, &pitch.art);
    AXARTAddSound(&sound);
    pan.pan = panByte;
    pan.span = kSpanFront;
}

void CWIISoundStream::SetBothEnds(u64 endNibble, u64 loopNibble) {
    AXSetVoiceEndAddr(m_pLeftVoice, m_uiLeftStart + endNibble);
    AXSetVoiceEndAddr(m_pRightVoice, m_uiRightStart + endNibble);
    SetBothLoops(loopNibble);
    // Round the ring the data goes on: the decoder keeps its history.
    AXSetVoiceType(m_pLeftVoice, AX_PB_TYPE_STREAM);
    AXSetVoiceType(m_pRightVoice, AX_PB_TYPE_STREAM);
}

void CWIISoundStream::SetBothLoops(u64 loopNibble) {
    if (m_pLeftVoice && m_pLeftVoice->pb.addr.loopAddress != m_uiLeftStart + loopNibble) {
        AXSetVoiceLoopAddr(m_pLeftVoice, m_uiLeftStart + loopNibble);
    }
    if (m_pRightVoice && m_pRightVoice->pb.addr.loopAddress != m_uiRightStart + loopNibble) {
        AXSetVoiceLoopAddr(m_pRightVoice, m_uiRightStart + loopNibble);
    }
}

void CWIISoundStream::PlaceLastData(s32 offset, s32 bytesPerChannel) {
    // The voices end with the file's data; a looping stream's first block comes back
    // into segment 0 with its header, which the loop skips.
    SetBothEnds(2ull * u64(offset + bytesPerChannel) - 1, kHeaderNibbles + 2);
    // The file's first block was encoded from the history its header gives, not from
    // the end of the last data: at that loop the decoder takes the header's.
    AXVPB* voices[2] = {m_pLeftVoice, m_pRightVoice};
    for (int side = 0; side < 2; ++side) {
        AXPBADPCMLOOP start{0, m_aiStartHistory[side][0], m_aiStartHistory[side][1]};
        AXSetVoiceType(voices[side], AX_PB_TYPE_NORMAL);
        AXSetVoiceAdpcmLoop(voices[side], &start);
    }
    m_bLastDataPlaced = 1;
}

// ---- playing ----------------------------------------------------------------------------

int CWIISoundStream::Play() {
    if (m_eStatus == SOUND_STATUS_PLAYING) return 1;
    // Without a file (its open failed, or none was asked for) there is nothing to wait for.
    if (!m_pFile) return 0;
    if (m_iRemaining < 0) {
        // The open's completion plays.
        m_eStatus = SOUND_STATUS_PLAYING;
        return 1;
    }
    const bool resume = m_eStatus == SOUND_STATUS_PAUSED && m_bPausedKept;
    if (!resume) {
        // What a dropped voice or an earlier start left behind goes first; a rewind still
        // in flight lands before the first read.
        if (m_bDropped || m_bPausedKept || m_pLeftVoice || m_pRightVoice || HasBuffers()) Halt(true);
        Settle();
    }
    if (!AllocateBuffers()) {
        CLog::OnConsole("CWIISoundStream: Out of Memory\n");
        Terminate();
        return 0;
    }
    {
        CInterruptsOff interrupts;
        if (!m_pLeftVoice && !AcquireVoice(m_pLeftVoice)) return 0;
        if (!m_pRightVoice && !AcquireVoice(m_pRightVoice)) return 0;
    }
    if (!resume) {
        // The first block, waited for (outside the interrupt lock: the disc's completion
        // takes it), then the second, not waited for.
        m_uiSegment0Bytes = 0;
        m_iPendingRead = -1;
        m_bLastDataPlaced = 0;
        const bool firstIsLast = m_iRemaining <= s32(kBlockBytes);
        if (StartRead(0) && m_iPendingRead > 0) fsyncA(m_pFile, true);
        // A header whose start lies outside the data read would have the voices play
        // memory outside the rings.
        const u32 limit = 2 * m_uiSegment0Bytes;
        if (m_iPendingRead != 0 || m_iPendingOffset != 0 || StartNibble(m_pLeftBuffer) >= limit ||
            StartNibble(m_pRightBuffer) >= limit) {
            CLog::OnConsole("CWIISoundStream: %s is not a stream\n", m_oFileName.c_str());
            Terminate();
            return 0;
        }
        const bool secondIsLast = !firstIsLast && m_iRemaining <= s32(kBlockBytes);
        const s32 second = m_iRemaining < s32(kBlockBytes) ? m_iRemaining : s32(kBlockBytes);
        const bool secondStarted = StartRead(kSegmentBytes);

        CInterruptsOff interrupts;
        if (!m_pLeftVoice || !m_pRightVoice) return 0;  // taken meanwhile: stopped
        const u8* headers[2] = {m_pLeftBuffer, m_pRightBuffer};
        for (int side = 0; side < 2; ++side) {
            m_aiStartHistory[side][0] = static_cast<s16>(Host::LoadBE16(headers[side] + kHeaderHistory));
            m_aiStartHistory[side][1] = static_cast<s16>(Host::LoadBE16(headers[side] + kHeaderHistory + 2));
        }
        m_uiLeftStart = AXNibbleAddress(m_pLeftBuffer);
        m_uiRightStart = AXNibbleAddress(m_pRightBuffer);
        SetupVoice(m_pLeftVoice, m_pLeftBuffer, m_uiLeftStart);
        SetupVoice(m_pRightVoice, m_pRightBuffer, m_uiRightStart);
        AttachArticulators(m_pLeftVoice, m_oLeftSound, m_oLeftVolume, m_oLeftPan, m_oLeftPitch, kPanLeft);
        AttachArticulators(m_pRightVoice, m_oRightSound, m_oRightVolume, m_oRightPan, m_oRightPitch, kPanRight);
        if (firstIsLast) PlaceLastData(0, s32(m_uiSegment0Bytes));
        else if (secondIsLast && secondStarted) PlaceLastData(s32(kSegmentBytes), second / 2);
        m_uiLastPlayed = StartNibble(m_pLeftBuffer);
    } else {
        CInterruptsOff interrupts;
        m_pLeftVoice->pb = m_oPausedLeft;
        m_pRightVoice->pb = m_oPausedRight;
        m_pLeftVoice->sync |= AX_SYNC_USER_ADDR;
        m_pRightVoice->sync |= AX_SYNC_USER_ADDR;
        m_bPausedKept = 0;
        m_oLeftSound.axvpb = m_pLeftVoice;
        m_oRightSound.axvpb = m_pRightVoice;
        AXARTAddSound(&m_oLeftSound);
        AXARTAddSound(&m_oRightSound);
        AXSetVoiceState(m_pLeftVoice, AX_PB_STATE_RUN);
        AXSetVoiceState(m_pRightVoice, AX_PB_STATE_RUN);
    }
    m_bParamsChanged = 1;
    Update();
    m_eStatus = SOUND_STATUS_PLAYING;
    return 1;
}

int CWIISoundStream::Stop() {
    const bool held = m_pLeftVoice || m_pRightVoice || HasBuffers() || m_bDropped || m_bPausedKept;
    if (!held && (m_eStatus == SOUND_STATUS_STOPPED || m_eStatus == SOUND_STATUS_NO_WAVE)) return 1;
    Halt(true);
    if (m_eStatus != SOUND_STATUS_NO_WAVE) m_eStatus = SOUND_STATUS_STOPPED;
    return 1;
}

int CWIISoundStream::Pause() {
    if (m_eStatus != SOUND_STATUS_PLAYING) return 0;
    m_eStatus = SOUND_STATUS_PAUSED;
    CInterruptsOff interrupts;
    if (!m_pLeftVoice || !m_pRightVoice) return 1;  // still waiting for the open
    AXSetVoiceState(m_pLeftVoice, AX_PB_STATE_STOP);
    AXSetVoiceState(m_pRightVoice, AX_PB_STATE_STOP);
    m_oPausedLeft = m_pLeftVoice->pb;
    m_oPausedRight = m_pRightVoice->pb;
    m_bPausedKept = 1;
    ReleaseVoice(m_pLeftVoice, m_oLeftSound);
    ReleaseVoice(m_pRightVoice, m_oRightSound);
    return 1;
}

int CWIISoundStream::Terminate() {
    Halt(false);  // as Stop, without the rewind of a file about to close
    if (m_pFile) {
        // The file layer need not report the close: the handle goes here.
        m_bClosing = 1;
        fcloseA(m_pFile);
        m_bClosing = 0;
        m_pFile = nullptr;
    }
    m_bSeekPending = 0;
    m_iRemaining = -1;
    m_eStatus = SOUND_STATUS_NO_WAVE;
    return 1;
}

void CWIISoundStream::VoiceDropCallback(AXVPB* voice) {
    CInterruptsOff interrupts;
    if (!voice || (voice != m_pLeftVoice && voice != m_pRightVoice)) return;
    AXVPB** voices[2] = {&m_pLeftVoice, &m_pRightVoice};
    AXART_SOUND* sounds[2] = {&m_oLeftSound, &m_oRightSound};
    for (int i = 0; i < 2; ++i) {
        AXVPB*& v = *voices[i];
        if (!v) continue;
        if (v == voice) {
            // Taken: AX owns it already.
            AXARTRemoveSound(sounds[i]);
            if (g_pWIIAudioDevice) g_pWIIAudioDevice->ClearChannel(v->index, this);
            v = nullptr;
        } else {
            AXSetVoiceState(v, AX_PB_STATE_STOP);
            ReleaseVoice(v, *sounds[i]);
        }
    }
    m_bPausedKept = 0;
    m_eStatus = SOUND_STATUS_STOPPED;
    // At interrupt level nothing is freed and the file is not touched: the next Play,
    // Stop or Terminate does both.
    m_bDropped = 1;
}

// ---- the frame --------------------------------------------------------------------------

int CWIISoundStream::Update() {
    bool ended = false;
    {
        CInterruptsOff interrupts;
        if (m_bParamsChanged) {
            const float left = m_fVolume * 0.5f * (1.0f - m_fPan);
            const float right = m_fVolume * 0.5f * (1.0f + m_fPan);
            m_oLeftVolume.attenuation = CWIISound::VolumeToAttenuation(left);
            m_oRightVolume.attenuation = CWIISound::VolumeToAttenuation(right);
            m_oLeftPitch.cents = m_oRightPitch.cents = CWIISound::PitchToCents(m_fPitch);
            m_bParamsChanged = 0;
        }
        if (m_eStatus != SOUND_STATUS_PLAYING || !m_pLeftVoice || !m_pRightVoice) return 1;
        if (m_pLeftVoice->pb.state == AX_PB_STATE_STOP || m_pRightVoice->pb.state == AX_PB_STATE_STOP) {
            ended = true;  // the voices reached the end of the last data
        } else {
            ServeSegment(AXGetVoiceCurrentAddr(m_pLeftVoice) - m_uiLeftStart);
        }
    }
    if (ended) {
        Stop();
        return 1;
    }
    ServeEnd();
    return 1;
}

void CWIISoundStream::ServeSegment(u64 played) {
    // Going back means the voices wrapped: past the last data, the ring runs as usual.
    if (m_bLastDataPlaced && played < m_uiLastPlayed) m_bLastDataPlaced = 0;
    m_uiLastPlayed = played;
    const bool readable = m_iRemaining > 0 && !m_bSeekPending;
    const bool last = m_iRemaining <= s32(kBlockBytes);
    const s32 perChannel = (m_iRemaining < s32(kBlockBytes) ? m_iRemaining : s32(kBlockBytes)) / 2;
    if (played < kSegmentNibbles) {
        if (!readable || !StartRead(kSegmentBytes)) return;
        if (last) PlaceLastData(s32(kSegmentBytes), perChannel);
        else if (!m_bLastDataPlaced) SetBothEnds(kLoopNibbles - 1, 2);
    } else if (played < 2 * kSegmentNibbles) {
        if (last) {
            if (readable && StartRead(2 * kSegmentBytes)) PlaceLastData(s32(2 * kSegmentBytes), perChannel);
        } else if (readable && StartRead(0) && !m_bLastDataPlaced) {
            SetBothEnds(kLoopNibbles - 1, 2);
        }
    } else if (played < 3 * kSegmentNibbles) {
        // Playing the last data: the first block (of the next pass) goes into segment 0.
        if (readable) StartRead(0);
        SetBothLoops(kHeaderNibbles + 2);
    } else {
        CLog::OnConsole("Oh well,voice is not playing from buffer!\n");
    }
}

void CWIISoundStream::ServeEnd() {
    if (m_eStatus != SOUND_STATUS_PLAYING || !m_pFile || m_iRemaining > 0 || m_iPendingRead > 0 || m_bSeekPending) {
        return;
    }
    // The whole file has been read.
    const u16 loopFlag = m_bLoop ? AX_PB_LOOP_ON : AX_PB_LOOP_OFF;
    bool stop = false;
    {
        CInterruptsOff interrupts;
        if (m_bLoop || m_bLastDataPlaced) {
            // A stream that does not loop lets its voices play to the end of the last data,
            // where they stop; one that loops goes on into the first block again.
            for (AXVPB* v : {m_pLeftVoice, m_pRightVoice}) {
                if (v && v->pb.addr.loopFlag != loopFlag) AXSetVoiceLoop(v, loopFlag);
            }
        } else {
            stop = true;
        }
    }
    if (stop) {
        Stop();
    } else if (m_bLoop) {
        m_bSeekPending = 1;  // the file layer may complete the seek inside the call
        if (fseekA(m_pFile, 0, GSEEK_SET) != 0) m_bSeekPending = 0;
    }
}

// ---- parameters ------------------------------------------------------------------------

void CWIISoundStream::SetVolume(float volume) {
    if (CWIISound::StoreClamped(m_fVolume, volume, 0.0f, 1.0f)) m_bParamsChanged = 1;
}

void CWIISoundStream::SetPitch(float pitch) {
    CWIISound::StoreClamped(m_fPitch, pitch, 0.01f, 4.0f);
    m_bParamsChanged = 1;
}

void CWIISoundStream::SetPriority(float priority) {
    CWIISound::StoreClamped(m_fPriority, priority, 0.0f, 1.0f);
    CInterruptsOff interrupts;
    const u32 voicePriority = CWIISound::PriorityToVoicePriority(m_fPriority);
    if (m_pLeftVoice) AXSetVoicePriority(m_pLeftVoice, voicePriority);
    if (m_pRightVoice) AXSetVoicePriority(m_pRightVoice, voicePriority);
}

void CWIISoundStream::SetPan(float pan) {
    if (CWIISound::StoreClamped(m_fPan, pan, -1.0f, 1.0f)) m_bParamsChanged = 1;
}

}  // namespace NOX
