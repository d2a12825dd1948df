// Plays the songs of one album (".alb", a record file, docs/formats/album.md) through one
// library stream: chooses the next song by its play style, honours loop and entry points
// and fades, and moves on to the next song 5 s (of update time) after a song has ended.
// Every request to the stream is queued and carried out in the player's Update.
//
// Play styles: 0 the album once in order, 1 one random song, 2 the album in order without
// end, 3 shuffled passes without end, 4 the current song looped, 5 the current song once,
// 6 one random song looped.
#pragma once
#include <cstdint>

#include "IOLib/CRWStruct.h"

class CQW_SoundStream;

class CQW_StreamPlayer {
public:
    static constexpr int kMaxSongs = 30;
    static constexpr int kNameSize = 128;
    static constexpr int kEntryPoints = 5;
    // Update time between the end of a song and the start of the next.
    static constexpr int kSongGapMs = 5000;
    static constexpr int kDraws = 100;
    static const char* const STREAM_NAME;

    struct SSong {
        char szFile[kNameSize];
        char szFileAlt[kNameSize];  // empty: the song has no alternate file
        char szTitle[kNameSize];
        char szAuthor[kNameSize];
        float fLength;  // seconds
        bool bPlayed;
        float fGain;
        float afEntryPoints[kEntryPoints];
        float fLoopPoint1;
        float fLoopPoint2;
        int32_t iLoopsNumber;  // -1 loops without end
        int32_t iLoopsDone;
        void Reset();
    };

    // The album's first record and one song record, as the file lays them out.
    struct SAlbumHeader {
        int32_t szSongs;
        float fGain;
        char szFormat[kNameSize];
    };
    struct SSongRecord {
        char szTitle[kNameSize];
        char szAuthor[kNameSize];
        float fLenght;
        char szFile[kNameSize];
        char szFileAlt[kNameSize];
        float fEntryPoint[kEntryPoints];
        int32_t szFormat;
        int32_t bIsStereo;
        float fGain;
        float fLoopPoint1;
        float fLoopPoint2;
        int32_t iLoopsNumber;
    };
    static const CRWStruct::SStruct kHeaderDescriptor;
    static const CRWStruct::SStruct kSongDescriptor;

    explicit CQW_StreamPlayer(int slot);
    ~CQW_StreamPlayer();
    CQW_StreamPlayer(const CQW_StreamPlayer&) = delete;
    CQW_StreamPlayer& operator=(const CQW_StreamPlayer&) = delete;

    // Reads the album: false when it cannot be opened, or (unless lenient) holds no songs.
    // At most kMaxSongs songs are read; a song whose path does not fit has no file.
    bool Load(const char* album, bool lenient);
    // Plays a song: altChoice -1 keeps the alternate-file choice, 0 the main file, others
    // the alternate file; entry -1 or an entry point 0 to 4. Nothing without songs.
    void Play(int song, int altChoice, int entry);
    // Stops at once, or by the running fade.
    void Stop();
    void Update(unsigned int elapsedMs);
    void SetFadeTime(int ms) { m_iFadeTime = ms; }
    void SetFadeActive(bool active);
    void SetPlayStyle(int style) { m_iPlayStyle = style; }
    int GetPlayStyle() const { return m_iPlayStyle; }
    // The stream's engine sound plays.
    bool IsPlaying() const;
    float CalculateFadedGain(int elapsedMs);
    // The next song by the play style (automatic: a song ended), or -1 for none.
    int ChooseNextSong(bool automatic);
    int RandomizeSongIndex();
    // One draw of the minimal standard generator (ran0) from state, which it advances.
    static float Ran0(int32_t& state);
    // Microseconds since start-up, low 32 bits: the seed of each RandomizeSongIndex.
    static int32_t ClockSeed();
    // Converts an album length written as minutes.seconds into seconds.
    static float LengthToSeconds(float minutesSeconds);

    int GetSlot() const { return m_iSlot; }
    bool IsCurrent() const { return m_bCurrent; }
    void SetCurrent(bool current) { m_bCurrent = current; }
    CQW_SoundStream* GetStream() const { return m_poStream; }
    int GetSongCount() const { return m_iSongCount; }
    int GetCurrentSong() const { return m_iCurrentSong; }
    const SSong& GetSong(int i) const { return m_aSongs[i]; }
    float GetBaseGain() const { return m_fBaseGain; }
    void SetBaseGain(float gain) { m_fBaseGain = gain; }
    bool IsPlayerPlaying() const { return m_bPlaying; }
    bool IsFadingOut() const { return m_bFadingOut; }
    bool IsFadeActive() const { return m_bFadeActive; }
    void SetRandomChosen(bool chosen) { m_bRandomChosen = chosen; }
    int GetTimeSinceEnd() const { return m_iTimeSinceEnd; }
    int GetPlays() const { return m_iPlays; }
    int32_t GetCategory() const { return m_iCategory; }

private:
    // Ends the pass: not playing, no plays, no song marked played.
    void EndPass();
    void ClearPlayed();

    CQW_SoundStream* m_poStream;
    int m_iCurrentSong;
    SSong m_aSongs[kMaxSongs];
    CRWStruct m_oReader;
    float m_fBaseGain;
    float m_fFadeTarget;
    int32_t m_iSongCount;
    int m_iSlot;
    int32_t m_iPlayStyle;
    bool m_bFadeActive;
    bool m_bFadingOut;
    bool m_bPlaying;
    int32_t m_iFadeElapsed;
    int32_t m_iFadeTime;
    bool m_bCurrent;
    int32_t m_iTimeSinceEnd;
    int32_t m_iPlays;
    bool m_bRandomChosen;
    bool m_bUseAlternate;
    int32_t m_iCategory;
    bool m_bSongChosen;
    float m_fLoopDebounce;
    float m_fLoopTimer;
};
