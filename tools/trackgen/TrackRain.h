// The wet layout of a generated track (key rain of the source): the same road and world
// seen under rain. Its description record "<name>_Rain.dat" names the map
// "Data\Tracks\<name>\<name>#<v>Rain.bin", which the race world reads as the layout
// variant v of "<name>_Rain.xge" (climate Rain) and "<name>_Rain.bin"; the race reads
// the scene file "<name>#<v>Rain.scn" (the dry layout's map and spline) and the glows of
// "<name>.glw" beside them. docs/formats/track-source.md lists the files.
#pragma once
#include <string>

#include "tools/trackgen/TrackScene.h"
#include "tools/trackgen/TrackSource.h"

namespace TrackGen {

struct SRainFiles {
    std::string stem;      // "<name>#<v>Rain", the map's stem
    std::string record;    // <name>_Rain.dat
    std::string scene;     // <stem>.scn
    std::string settings;  // <name>_Rain.xge
    std::string cameras;   // <stem>.cam (the dry layout's TV cameras); empty without cameras
    SSceneFiles world;     // <name>_Rain.gltf, the world's scene: the dry one under a grey sky
};

// The record's name and the name the world reads its settings and archive under.
std::string RainRecordName(const STrackSource& source);  // "<name>_Rain.dat"
std::string RainBaseName(const STrackSource& source);    // "<name>_Rain"

// The wet layout's files but its world; false with a reason, or for a source without
// the key rain.
bool BuildRainFiles(const STrackSource& source, SRainFiles& files, std::string& error);

// Writes them beside the dry layout's files (WriteTrackFiles first), its scene
// "<name>_Rain.gltf" into the scene folder beside the dry one's (whose pictures it uses),
// and has the world builder make "<name>_Rain.bin", ".ptr" and ".res" from it; does
// nothing (true) for a source without the key rain.
bool WriteRainFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                    std::string& error);

}  // namespace TrackGen
