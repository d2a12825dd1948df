// The audio library's handle on one disc stream (NOX::CWIISoundStream). Its users do not
// call the engine stream: they queue commands (attach a file, play, stop, pause, gain,
// position, loop, pitch), and each drain of the queue carries out, in order, the commands
// the engine stream can accept now. A command that stays blocked is dropped after twelve
// failed attempts so that the ones behind it are not held for ever.
//
// The handle also keeps the stream's gain, category, song factor and start time, and
// brings the engine volume up to date: gain x the category's gain (0 while the category is
// disabled) x the song factor.
#pragma once
#include <cstdint>

namespace NOX {
class ISound;
class CWIIWave;
}  // namespace NOX

class CQW_SoundStream {
public:
    static constexpr int32_t kKind = 4;
    static constexpr int kNumCommands = 100;
    static constexpr int kNumNameSlots = 10;
    static constexpr int kNameSize = 128;
    static constexpr int kPlayTimeEntries = 30;
    // Blocked attempts after which one drain stops, and after which the first command goes.
    static constexpr int kAttemptsPerDrain = 4;
    static constexpr int kDropAfter = 11;

    enum ECommand : int32_t {
        eCmd_Free = 0,
        eCmd_Nop = 1,
        eCmd_Play = 2,
        eCmd_Stop = 3,
        eCmd_Pause = 4,
        eCmd_Gain = 5,
        eCmd_Position = 6,
        eCmd_Loop = 7,
        eCmd_Pitch = 8,
        eCmd_AttachStream = 9,
        eCmd_AttachWave = 10,
    };

    struct SCommand {
        int32_t type = eCmd_Free;
        SCommand* prev = nullptr;
        SCommand* next = nullptr;
        union {
            float f;
            int32_t i;
            void* p;
        } arg{};
        uint8_t flag = 0;
    };

    // What the album player keeps of the playing time.
    struct SPlayTime {
        uint32_t* buffer;  // kPlayTimeEntries entries
        uint64_t pauseTime;
        bool paused;
    };

    // name is not used (the file name starts empty); withPlayTime makes the play-time record.
    CQW_SoundStream(const char* name, bool flag, bool withPlayTime);
    virtual ~CQW_SoundStream();
    CQW_SoundStream(const CQW_SoundStream&) = delete;
    CQW_SoundStream& operator=(const CQW_SoundStream&) = delete;

    virtual int32_t GetKind() const { return kKind; }
    // Queues a play.
    virtual void Play();

    // ---- requests (queued)
    void Stop();
    void Pause();
    void SetGain(float gain);
    void SetPosition(float seconds);
    void SetLoop(bool loop);
    void SetPitch(float pitch);
    // Attaches the stream file name, or detaches with a null name. False when the request
    // is lost: no free name slot, no free command, or a name that does not fit.
    bool AttachStream(const char* name, bool flag);
    bool AttachWave(NOX::CWIIWave* wave, bool flag);

    // ---- the queue
    // Takes the first free record, appends it to the queue as a no-operation and returns
    // it (the caller sets type and argument), or null when all are in use.
    SCommand* EnqueueNOPCommand();
    // Runs the first command when it can run: 1 (also for an empty queue), or 0.
    int DeQueueSingleCommand();
    // Runs commands until the queue is empty or one stays blocked (see the header note).
    void DeQueueCommands();
    int GetQueuedCount() const;
    const SCommand* GetFirstCommand() const { return m_pFirst; }
    int GetBlockedCount() const { return m_iBlocked; }

    // ---- what the commands do
    void RealAttachStream(const char* name, bool flag);
    void RealAttachWave(NOX::CWIIWave* wave, bool flag);

    // ---- outside the queue
    // 0 without an engine stream, else its status.
    uint32_t GetStatus() const;
    bool HasSound() const { return m_pSound != nullptr; }
    NOX::ISound* GetEngineSound() const { return m_pSound; }
    // The song's own gain, a factor of the output volume.
    void SetSongFactor(float factor) { m_fSongFactor = factor; }
    float GetSongFactor() const { return m_fSongFactor; }
    // The stream reports no position: 0.0 with a sound attached, -1.0 without.
    float GetPlaybackTime() const { return m_pSound ? 0.0f : -1.0f; }
    // gain x category gain (0 while the category is disabled) x song factor.
    float GetOutputVolume() const;
    // Writes the output volume to the engine stream while it plays, when it changed.
    void UpdateVolume();

    float GetGain() const { return m_fGain; }
    int32_t GetCategory() const { return m_iCategory; }
    void SetCategory(int32_t category) { m_iCategory = category; }
    const char* GetFileName() const { return m_szFileName; }
    uint64_t GetStartTime() const { return m_uiStartTime; }
    float GetPosition() const { return m_fPosition; }
    bool GetRestart() const { return m_bRestart; }
    SPlayTime* GetPlayTime() const { return m_pPlayTime; }
    const char* GetNameSlot(int i) const { return m_aszNames[i]; }

private:
    bool CanRun(const SCommand& command) const;
    void Run(const SCommand& command);
    // Unlinks the first command and frees its record.
    void RemoveFirst();
    void Enqueue(int32_t type, float value);

    float m_fGain;
    int32_t m_iCategory;
    NOX::ISound* m_pSound;
    char m_szFileName[kNameSize];
    uint64_t m_uiStartTime;
    float m_fPosition;
    bool m_bRestart;
    SPlayTime* m_pPlayTime;
    float m_fAttenuator;
    bool m_bDeferred;
    bool m_bDrainAll;
    bool m_bDrop;
    SCommand* m_pFirst;
    SCommand* m_pLast;
    SCommand m_aCommands[kNumCommands];
    char m_aszNames[kNumNameSlots][kNameSize];
    int32_t m_iBlocked;
    float m_fSongFactor;
    bool m_bFlag;
};
