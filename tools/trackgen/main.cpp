// trackgen: turns a track source (docs/formats/track-source.md) into the track's disc
// files under Data/Tracks/<name>/ of the disc folder; the track's scene (glTF), from which
// the world builder makes its world, is kept in the scene folder.
//
//   trackgen <source> <disc folder> <scene folder>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/trackgen/TrackFiles.h"
#include "tools/trackgen/TrackMapPicture.h"
#include "tools/trackgen/TrackRain.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: trackgen <source> <disc folder> <scene folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "trackgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    TrackGen::STrackSource source;
    std::string error;
    if (!TrackGen::ParseTrackSource(text.str(), argv[1], source, error) ||
        !TrackGen::WriteTrackFiles(source, argv[2], argv[3], error) ||
        !TrackGen::WriteRainFiles(source, argv[2], argv[3], error)) {
        std::fprintf(stderr, "trackgen: %s\n", error.c_str());
        return 1;
    }
    // The in-race map and its dot, in a step of their own.
    if (!TrackGen::WriteTrackMapFiles(source, argv[2], argv[3], error)) {
        std::fprintf(stderr, "trackgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("trackgen: %s/Data/Tracks/%s: lap %.1f m\n", argv[2], source.name.c_str(), source.Lap());
    return 0;
}
