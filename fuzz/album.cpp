// An album file (".alb") of any bytes, read by an album stream player leniently and
// strictly: at most 30 songs, every text of a song terminated inside its field, and every
// play style choosing a song of the album or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TonalLib/CQW_StreamPlayer.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

const char kFile[] = "Music\\Fuzz.alb";

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(kFile, data, size);
    for (bool lenient : {true, false}) {
        CQW_StreamPlayer player(0);
        player.Load(kFile, lenient);
        const int count = player.GetSongCount();
        Require(count >= 0 && count <= CQW_StreamPlayer::kMaxSongs);
        for (int i = 0; i < count; ++i) {
            const CQW_StreamPlayer::SSong& song = player.GetSong(i);
            Require(std::memchr(song.szFile, 0, sizeof song.szFile) != nullptr);
            Require(std::memchr(song.szFileAlt, 0, sizeof song.szFileAlt) != nullptr);
            Require(std::memchr(song.szTitle, 0, sizeof song.szTitle) != nullptr);
            Require(std::memchr(song.szAuthor, 0, sizeof song.szAuthor) != nullptr);
        }
        for (int style = 0; style <= 7; ++style) {
            player.SetPlayStyle(style);
            for (bool automatic : {false, true}) {
                const int next = player.ChooseNextSong(automatic);
                Require(next >= -1 && next < (count > 0 ? count : 1));
                Require(player.GetCurrentSong() >= 0 && player.GetCurrentSong() < (count > 0 ? count : 1));
            }
        }
        player.Play(0, 1, 4);
        player.Stop();
    }
    return 0;
}
