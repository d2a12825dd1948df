// One open movie's sounds: the movie's own libraries (requested from the player's sound
// manager), its sound characters, the characters started since the last stop (walked
// each movie frame to push their instances' properties) and the movie's stream format,
// which its sound stream head writes but nothing plays.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"

class CQW_ZFlashFile;
class CQW_ZSound;

class CQW_ZSoundMng {
public:
    struct SStreamFormat {
        u8 ucRate = 3;
        u8 ucSampleSize = 16;
        u8 ucChannels = 2;
    };

    // Empty movie table and lists, the default stream format. playerSound may be null (no
    // player): the movie then loads no library.
    CQW_ZSoundMng(CQW_ZFlashFile* movie, CQW_ZPlayerSndMng* playerSound);
    // Releases the movie's libraries.
    ~CQW_ZSoundMng();

    // The movie's library: a second request for a library already in the table only counts.
    void LoadLibrary(const char* path, bool optional);
    // Gives each library back to the player table (the last use releases it there).
    void UnloadLibraries();

    // The sound characters' list, in creation order (their constructors and destructors).
    void AddSound(CQW_ZSound* sound);
    void RemoveSound(CQW_ZSound* sound);
    CQW_ZSound* GetFirstSound() const { return m_poSounds; }

    // The playing list. A character is listed once however often it is started, so that
    // the list stays a chain that reaches every started character.
    void AddPlaying(CQW_ZSound* sound);
    void RemovePlaying(CQW_ZSound* sound);
    CQW_ZSound* GetFirstPlaying() const { return m_poPlaying; }

    // One movie frame: the listed characters' instances get their properties pushed; a
    // character none of whose instances plays any more leaves the list.
    void Frame(float dt);
    // Stops every instance of every sound character and empties the playing list.
    void StopSounds();
    // The movie has ended (or is rewound): each sound character ends its instances
    // (CQW_ZSound::EndOfMovie; keep: standard-library sounds still playing go on in the
    // player's keep-alive slots) and leaves the playing list.
    void EndOfMovie(bool keep);
    // Whether a listed character plays only sounds of the movie's own libraries, which
    // go with the movie: a transition waits for it.
    bool IsOwnSoundPlaying() const;

    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }
    CQW_ZPlayerSndMng* GetPlayerSndMng() const { return m_poPlayerSnd; }
    SQW_ZSoundLibEntry* GetMovieTable() const { return m_poTable; }
    u32 GetMovieTableSize() const { return m_uiTableSize; }

    SStreamFormat m_oPlayback;
    SStreamFormat m_oStream;
    u8 m_ucCompression = 0;
    u16 m_usSampleCount = 0;
    s16 m_sLatencySeek = 0;

    CQW_ZSoundMng(const CQW_ZSoundMng&) = delete;
    CQW_ZSoundMng& operator=(const CQW_ZSoundMng&) = delete;

private:
    CQW_ZFlashFile* m_poMovie;
    CQW_ZPlayerSndMng* m_poPlayerSnd;
    SQW_ZSoundLibEntry* m_poTable;
    u32 m_uiTableSize;
    CQW_ZSound* m_poSounds;
    CQW_ZSound* m_poPlaying;
};
