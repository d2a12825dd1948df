/*
 * Turns an album file into a table of songs and feeds them to one stream. Load fills m_aSongs and
 * m_iSongCount, Play attaches a song's file and resets its loop and gap state, and Update does the
 * timed work: loop jumps, fades, volume and the step to the next song. ChooseNextSong serves both
 * Play and Update, and m_bSongChosen tells Play that a choice has already been made. m_bPlaying
 * holds what the player intends while IsPlaying asks the stream, so the two can differ.
 */
#include "TonalLib/CQW_StreamPlayer.h"

#include <cmath>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CEnFile.h"
#include "Platform/OS/OS.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_SoundStream.h"

namespace {

const char kNoAlternate[] = "INVALID";

typedef CQW_StreamPlayer::SAlbumHeader Header;
typedef CQW_StreamPlayer::SSongRecord Song;

// Each row ties a name and a kind to a byte offset in Header, so a member that changes type needs
// its row changed too. The kind counts, not the prefix: szSongs is an integer, which Load uses as
// the number of songs.
const CRWStruct::SField kHeaderFields[] = {
    {"szSongs", CRWStruct::eKind_Int, offsetof(Header, szSongs), nullptr, 1},
    {"fGain", CRWStruct::eKind_Float, offsetof(Header, fGain), nullptr, 1},
    {"szFormat", CRWStruct::eKind_String, offsetof(Header, szFormat), nullptr, CQW_StreamPlayer::kNameSize},
};

// In this record szFormat is an integer, though the header holds text under the same name. The
// entry points are separate rows, each one float further into fEntryPoint, so these rows and
// kEntryPoints must agree.
const CRWStruct::SField kSongFields[] = {
    {"szTitle", CRWStruct::eKind_String, offsetof(Song, szTitle), nullptr, CQW_StreamPlayer::kNameSize},
    {"szAuthor", CRWStruct::eKind_String, offsetof(Song, szAuthor), nullptr, CQW_StreamPlayer::kNameSize},
    {"fLenght", CRWStruct::eKind_Float, offsetof(Song, fLenght), nullptr, 1},
    {"szFile", CRWStruct::eKind_String, offsetof(Song, szFile), nullptr, CQW_StreamPlayer::kNameSize},
    {"szFileAlt", CRWStruct::eKind_String, offsetof(Song, szFileAlt), nullptr, CQW_StreamPlayer::kNameSize},
    {"fEntryPoint0", CRWStruct::eKind_Float, offsetof(Song, fEntryPoint) + 0 * sizeof(float), nullptr, 1},
    {"fEntryPoint1", CRWStruct::eKind_Float, offsetof(Song, fEntryPoint) + 1 * sizeof(float), nullptr, 1},
    {"fEntryPoint2", CRWStruct::eKind_Float, offsetof(Song, fEntryPoint) + 2 * sizeof(float), nullptr, 1},
    {"fEntryPoint3", CRWStruct::eKind_Float, offsetof(Song, fEntryPoint) + 3 * sizeof(float), nullptr, 1},
    {"fEntryPoint4", CRWStruct::eKind_Float, offsetof(Song, fEntryPoint) + 4 * sizeof(float), nullptr, 1},
    {"szFormat", CRWStruct::eKind_Int, offsetof(Song, szFormat), nullptr, 1},
    {"bIsStereo", CRWStruct::eKind_Int, offsetof(Song, bIsStereo), nullptr, 1},
    {"fGain", CRWStruct::eKind_Float, offsetof(Song, fGain), nullptr, 1},
    {"fLoopPoint1", CRWStruct::eKind_Float, offsetof(Song, fLoopPoint1), nullptr, 1},
    {"fLoopPoint2", CRWStruct::eKind_Float, offsetof(Song, fLoopPoint2), nullptr, 1},
    {"iLoopsNumber", CRWStruct::eKind_Int, offsetof(Song, iLoopsNumber), nullptr, 1},
};

// prefix + name into out; false (out left empty) when it does not fit.
bool JoinPath(char* out, const char* prefix, const char* name) {
    // snprintf returns the length the whole text needs: 127 characters fit beside the terminator,
    // while 128 or more mean that the path was cut.
    const int written = std::snprintf(out, CQW_StreamPlayer::kNameSize, "%s%s", prefix, name);
    if (written < 0 || written >= CQW_StreamPlayer::kNameSize) {
        // A cut path could name a different file, so none of it is kept.
        out[0] = '\0';
        return false;
    }
    return true;
}

void CopyText(char* out, const char* text) {
    // The length is held to 127, so the zero fill below always leaves a terminator; longer text is
    // cut.
    const size_t n = strnlen(text, CQW_StreamPlayer::kNameSize - 1);
    std::memset(out, 0, CQW_StreamPlayer::kNameSize);
    std::memcpy(out, text, n);
}

}  // namespace

// The field count is taken from the array itself, so an added row is counted without a change
// here.
const CRWStruct::SStruct CQW_StreamPlayer::kHeaderDescriptor = {
    sizeof(Header), static_cast<int>(sizeof kHeaderFields / sizeof kHeaderFields[0]), kHeaderFields};
const CRWStruct::SStruct CQW_StreamPlayer::kSongDescriptor = {
    sizeof(Song), static_cast<int>(sizeof kSongFields / sizeof kSongFields[0]), kSongFields};
const char* const CQW_StreamPlayer::STREAM_NAME = "AlbumStreamPlayer";

// Gives a song neutral values: gain 1, and a loop end of 1000 s, which a song of ordinary length
// does not reach, so its single permitted loop does not happen.
void CQW_StreamPlayer::SSong::Reset() {
    szFile[0] = szFileAlt[0] = '\0';
    std::strcpy(szTitle, "INVALID");
    std::strcpy(szAuthor, "INVALID");
    fLength = 0.0f;
    bPlayed = false;
    fGain = 1.0f;
    for (float& e : afEntryPoints) e = 0.0f;
    fLoopPoint1 = 0.0f;
    fLoopPoint2 = 1000.0f;
    iLoopsNumber = 1;
    iLoopsDone = 0;
}

// The player owns the stream created here until the destructor deletes it; GetStream only lends
// it. The loop debounce is in milliseconds, because Update adds its elapsed time to m_fLoopTimer.
CQW_StreamPlayer::CQW_StreamPlayer(int slot)
    : m_poStream(NOX_NEW CQW_SoundStream(STREAM_NAME, false, true)),
      m_iCurrentSong(0),
      m_fBaseGain(1.0f),
      m_fFadeTarget(1.0f),
      m_iSongCount(0),
      m_iSlot(slot),
      m_iPlayStyle(0),
      m_bFadeActive(false),
      m_bFadingOut(false),
      m_bPlaying(false),
      m_iFadeElapsed(0),
      m_iFadeTime(0),
      m_bCurrent(false),
      m_iTimeSinceEnd(0),
      m_iPlays(0),
      m_bRandomChosen(false),
      m_bUseAlternate(false),
      m_iCategory(CQW_Mixer::eCat_Music),
      m_bSongChosen(false),
      m_fLoopDebounce(2000.0f),
      m_fLoopTimer(0.0f) {
    for (SSong& s : m_aSongs) s.Reset();
    // Asked first, so that a further player does not allocate them again. The destructor leaves
    // them in place.
    if (!CEnFile::IsStaticResourcesAllocated()) CEnFile::AllocStaticResources();
}

CQW_StreamPlayer::~CQW_StreamPlayer() {
    for (SSong& s : m_aSongs) s.Reset();
    NOX::NOX_SAFE_DELETE(m_poStream);
}

float CQW_StreamPlayer::LengthToSeconds(float value) {
    // Minutes before the point, seconds as two digits after it: 3.45 is 225 s. A length
    // the album cannot mean (not a number, or beyond a million minutes) would not fit the
    // integer steps below: it counts as no length.
    if (!(std::fabs(value) < 1.0e6f)) return 0.0f;
    const int minutes = static_cast<int>(value);
    const float hundredths = value * 100.0f;
    const int c = static_cast<int>(hundredths);
    // The remainder strips the minutes: 12.05 gives c = 1205, 1205 % 1200 leaves 5, and the result
    // is 725 s.
    if (minutes > 0) return static_cast<float>(minutes * 60 + c % (minutes * 100));
    // Below one minute the digits are already the seconds: 0.5 gives 50. Returning here also keeps
    // the remainder above from dividing by zero.
    return static_cast<float>(c);
}

bool CQW_StreamPlayer::Load(const char* album, bool lenient) {
    if (!album) return false;
    char dir[kPathPartSize];
    // Only the directory is taken from the album's path. It is put before each song's file name
    // below, so it must still end in its separator.
    SplitPath(album, nullptr, 0, dir, sizeof dir, nullptr, 0, nullptr, 0);
    const int handle = m_oReader.OpenRead(album, false);
    if (handle < 0) return false;
    Header header{};
    header.fGain = 1.0f;
    // An unreadable header counts as no songs: a strict load then fails, while a lenient one
    // succeeds with an empty table.
    if (!m_oReader.Read(handle, &header, &kHeaderDescriptor)) header.szSongs = 0;
    m_fBaseGain = header.fGain;
    if (!lenient && header.szSongs <= 0) {
        m_oReader.Close(handle);
        return false;
    }
    // Songs beyond the table are not read.
    const int count = header.szSongs < 0 ? 0 : (header.szSongs > kMaxSongs ? kMaxSongs : header.szSongs);
    // One record is reused for all songs. Only the alternate file and the gain are set back before
    // each read, so any other field that a read leaves untouched keeps its value from the song
    // before.
    Song record{};
    record.fLenght = 0.0f;
    record.fLoopPoint2 = 1000.0f;
    record.iLoopsNumber = 1;
    int read = 0;
    for (; read < count; ++read) {
        // Set before the read, so that a song without an alternate file still carries the marker
        // compared below.
        CopyText(record.szFileAlt, kNoAlternate);
        record.fGain = 1.0f;
        if (!m_oReader.Read(handle, &record, &kSongDescriptor)) break;
        SSong& song = m_aSongs[read];
        JoinPath(song.szFile, dir, record.szFile);
        if (std::strcmp(record.szFileAlt, kNoAlternate) != 0) JoinPath(song.szFileAlt, dir, record.szFileAlt);
        else song.szFileAlt[0] = '\0';
        CopyText(song.szTitle, record.szTitle);
        CopyText(song.szAuthor, record.szAuthor);
        for (int e = 0; e < kEntryPoints; ++e) song.afEntryPoints[e] = record.fEntryPoint[e];
        song.fGain = record.fGain;
        song.fLoopPoint1 = record.fLoopPoint1;
        song.fLoopPoint2 = record.fLoopPoint2;
        song.iLoopsNumber = record.iLoopsNumber;
        song.fLength = LengthToSeconds(record.fLenght);
    }
    // A file that ends early gives the songs it holds.
    m_iSongCount = read;
    m_iCurrentSong = 0;
    m_oReader.Close(handle);
    return true;
}

// Restarts the stream on one song: detach the old file, attach the new one, then set looping,
// start and position. An index outside the album changes no song state, though altChoice has been
// taken over by then.
void CQW_StreamPlayer::Play(int song, int altChoice, int entry) {
    if (m_iSongCount <= 0) return;
    // The choice lasts: later calls with -1, such as those from Update, keep it.
    if (altChoice != -1) m_bUseAlternate = altChoice != 0;
    // In the random styles the first Play after a Stop ignores the caller's song and draws one.
    // ChooseNextSong sets m_bSongChosen, so the songs that Update passes in later are played as
    // given.
    if (!m_bSongChosen && (m_iPlayStyle == 1 || m_iPlayStyle == 3 || m_iPlayStyle == 6)) song = ChooseNextSong(false);
    if (song < 0 || song >= m_iSongCount) return;
    m_iCurrentSong = song;
    SSong& s = m_aSongs[song];
    s.iLoopsDone = 0;
    if (m_poStream->HasSound()) {
        if (IsPlaying()) m_poStream->Stop();
        m_poStream->AttachStream(nullptr, true);
    }
    // A song without an alternate file falls back to its main file even while the alternate is
    // wanted.
    m_poStream->AttachStream(m_bUseAlternate && s.szFileAlt[0] ? s.szFileAlt : s.szFile, true);
    m_poStream->SetLoop(m_iPlayStyle == 4 || m_iPlayStyle == 6);
    m_poStream->Play();
    if (m_poStream->GetCategory() != m_iCategory) m_poStream->SetCategory(m_iCategory);
    m_bPlaying = true;
    m_bFadingOut = false;
    // Marked for ChooseNextSong: style 0 ends its pass at a played song, and the random draws
    // avoid them.
    s.bPlayed = true;
    m_iFadeElapsed = 0;
    m_iTimeSinceEnd = 0;
    ++m_iPlays;
    // Any entry outside 0 to 4, such as -1, adds no jump.
    if (entry >= 0 && entry < kEntryPoints) m_poStream->SetPosition(s.afEntryPoints[entry]);
}

// Without a fade the sound is detached here. With one, only the target is set to 0, and Update
// stops the stream once its output is nearly silent.
void CQW_StreamPlayer::Stop() {
    ClearPlayed();
    if (!m_bFadeActive) {
        if (m_poStream->HasSound()) {
            if (IsPlaying()) m_poStream->Stop();
            m_poStream->AttachStream(nullptr, true);
        }
        m_bPlaying = false;
        m_bFadingOut = false;
    } else {
        m_fFadeTarget = 0.0f;
        m_bFadingOut = true;
        // Cleared while the fade can still be heard, so that the gap timer does not run and no
        // next song follows the fade.
        m_bPlaying = false;
    }
    // Lets the next Play in a random style draw a new song.
    m_bSongChosen = false;
}

// The elapsed time goes back to zero, so a fade begins at the base gain rather than part of the
// way along.
void CQW_StreamPlayer::SetFadeActive(bool active) {
    m_bFadeActive = active;
    m_iFadeElapsed = 0;
}

bool CQW_StreamPlayer::IsPlaying() const { return m_poStream->GetStatus() == 2; }

void CQW_StreamPlayer::Update(unsigned int elapsedMs) {
    const int ms = static_cast<int>(elapsedMs);
    if (m_iSongCount > 0) {
        SSong& song = m_aSongs[m_iCurrentSong];
        if (song.iLoopsNumber == -1 || song.iLoopsDone < song.iLoopsNumber) {
            // The debounce asks for 2000 ms of updates between jumps. The jump is only queued, so
            // the playback time may still lie past the loop end on the following updates, and one
            // pass would otherwise be counted several times.
            if (m_poStream->GetPlaybackTime() >= song.fLoopPoint2 && m_fLoopTimer >= m_fLoopDebounce) {
                m_fLoopTimer = 0.0f;
                ++song.iLoopsDone;
                // A loop end beyond the song is pulled back to its length at the first jump, so
                // later passes compare against a point the song can reach.
                if (song.fLoopPoint2 > song.fLength) song.fLoopPoint2 = song.fLength;
                m_poStream->SetPosition(song.fLoopPoint1);
            } else {
                m_fLoopTimer += static_cast<float>(ms);
            }
        }
    }

    // Runs after the loop check, so a jump queued above goes out in this same update.
    m_poStream->DeQueueCommands();
    m_poStream->UpdateVolume();

    float gain = m_fBaseGain;
    if (m_bFadeActive) {
        if (m_poStream->GetOutputVolume() < 0.01f && m_bFadingOut) {
            m_bFadingOut = false;
            m_poStream->Stop();
        }
        gain = CalculateFadedGain(ms);
    }
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    CQW_Mixer* mixer = manager ? manager->GetMixer() : nullptr;
    // Without a manager or mixer the category counts as enabled. When it is disabled the stream
    // keeps its last gain, yet a fade still advances, because its gain was worked out above.
    const bool enabled = !mixer || mixer->GetCategory(m_iCategory).bEnabled;
    if (enabled && m_poStream->HasSound()) m_poStream->SetGain(gain);
    if (m_iSongCount > 0) m_poStream->SetSongFactor(m_aSongs[m_iCurrentSong].fGain);

    const uint32_t status = m_poStream->GetStatus();
    const bool ended = status == 0 || status == 4;
    // Time is counted only while the player means to play, so a stopped album does not start again
    // by itself. With 16 ms updates the gap is reached on the 313th, at 5008 ms.
    if (ended && m_bPlaying) m_iTimeSinceEnd += ms;
    if (ended && m_iTimeSinceEnd >= kSongGapMs) {
        const int next = ChooseNextSong(true);
        if (next != -1) Play(next, -1, -1);
        m_iTimeSinceEnd = 0;
    }
}

// Moves linearly from the base gain to the target: from 1 to 0 over 2000 ms, 500 ms in gives 0.75.
// Each call advances the fade, so it must run once per update.
float CQW_StreamPlayer::CalculateFadedGain(int elapsedMs) {
    if (m_iFadeTime == 0) return m_fFadeTarget;
    m_iFadeElapsed += elapsedMs;
    if (m_iFadeElapsed >= m_iFadeTime) {
        // The target becomes the new base gain, so the level holds once the fade is switched off.
        m_fBaseGain = m_fFadeTarget;
        m_iFadeElapsed = 0;
        m_bFadeActive = false;
        return m_fFadeTarget;
    }
    const float t = static_cast<float>(m_iFadeElapsed) / static_cast<float>(m_iFadeTime);
    return m_fBaseGain + t * (m_fFadeTarget - m_fBaseGain);
}

void CQW_StreamPlayer::ClearPlayed() {
    for (SSong& s : m_aSongs) s.bPlayed = false;
}

// With m_bPlaying cleared the gap timer in Update stands still, and the album stays silent until
// the next Play.
void CQW_StreamPlayer::EndPass() {
    m_bPlaying = false;
    m_iPlays = 0;
    ClearPlayed();
}

// Picks by play style and, except in the default case, also moves m_iCurrentSong when the style
// calls for it. The automatic flag matters only in styles 1 and 5, which end after one song but
// still answer a direct request.
int CQW_StreamPlayer::ChooseNextSong(bool automatic) {
    // An album without songs has nothing to choose from (and nothing to divide by).
    if (m_iSongCount <= 0) return -1;
    m_bSongChosen = true;
    const int next = (m_iCurrentSong + 1) % m_iSongCount;
    switch (m_iPlayStyle) {
        case 0:
            // The pass ends on meeting a played song, not at the last index: three songs started
            // at 1 play 1, 2, 0 and then stop.
            if (m_aSongs[next].bPlayed) {
                EndPass();
                return -1;
            }
            m_iCurrentSong = next;
            return next;
        case 1:
            if (automatic) {
                EndPass();
                return -1;
            }
            m_iCurrentSong = RandomizeSongIndex();
            return m_iCurrentSong;
        case 2:
            m_iCurrentSong = next;
            return next;
        case 3:
            // Play counts the songs started. Once that reaches the album's size the marks are
            // cleared, so the next draw may pick any song.
            if (m_iPlays >= m_iSongCount) {
                m_iPlays = 0;
                ClearPlayed();
            }
            m_iCurrentSong = RandomizeSongIndex();
            return m_iCurrentSong;
        case 4:
            return m_iCurrentSong;
        case 5:
            if (automatic) {
                EndPass();
                return -1;
            }
            return m_iCurrentSong;
        case 6:
            // The drawn song is kept for every later call until SetRandomChosen(false) asks for
            // another.
            if (!m_bRandomChosen) {
                m_bRandomChosen = true;
                m_iCurrentSong = RandomizeSongIndex();
            }
            return m_iCurrentSong;
        default:
            return 0;
    }
}

float CQW_StreamPlayer::Ran0(int32_t& state) {
    // The minimal standard generator, 16807 x state mod 2^31 - 1, by Schrage's method so
    // that nothing overflows 32 bits; the mask keeps a zero state from sticking.
    const int32_t kMask = 123459876;
    state ^= kMask;
    // State 1 becomes 123459877 under the mask, k is 966, the new state is 520949737 and the draw
    // about 0.2426.
    const int32_t k = state / 127773;
    state = 16807 * (state - k * 127773) - 2836 * k;
    if (state < 0) state += 2147483647;
    const float draw = static_cast<float>(1.0 / 2147483647.0 * state);
    state ^= kMask;
    return draw;
}

int32_t CQW_StreamPlayer::ClockSeed() {
    const unsigned long long ticks = static_cast<unsigned long long>(OSGetTick());
    const double micro = static_cast<double>(ticks) / static_cast<double>(OS_TIMER_CLOCK) * 1000000.0;
    // Keeping the low 32 bits makes the seed repeat after about 4295 s, and it may be negative.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(micro)));
}

// Draws up to kDraws times for an unplayed song, then takes the first unplayed one in order, so
// one is found whenever it exists. If all are played, the last index drawn is returned.
int CQW_StreamPlayer::RandomizeSongIndex() {
    if (m_iSongCount <= 0) return 0;
    int32_t state = ClockSeed();
    int index = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float draw = Ran0(state);
        // A draw of 0.2426 gives 2425, which is song 1 of three.
        index = static_cast<int>(10000.0f * draw) % m_iSongCount;
        if (!m_aSongs[index].bPlayed) return index;
    }
    for (int i = 0; i < m_iSongCount; ++i) {
        if (!m_aSongs[i].bPlayed) return i;
    }
    return index;
}
