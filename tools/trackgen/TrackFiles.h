// The disc files of a generated track, made by the project's writers: the adjacency map,
// the guidance spline with its samples, the grid spline, the track description record,
// the scene INI, and the track's scene in glTF, which the world builder turns into the
// track's world archive. docs/formats/track-source.md lists them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "IOLib/CRWStruct.h"
#include "tools/trackgen/TrackSource.h"
#include "tools/trackgen/TrackScene.h"

namespace TrackGen {

// The track description record as the race reads it (field names and sizes its reader
// uses), and its fields for the record reader and writer.
struct STrackDescription {
    static constexpr int kPathSize = 260;
    char szMap[kPathSize];
    char szEnvSoundScript[kPathSize];
    int32_t iAmbienceSong;
    char szGridSpline[kPathSize];
};
const CRWStruct::SStruct* TrackDescriptionFields();

struct STrackFiles {
    std::string folder;  // "Data/Tracks/<name>" under the disc
    std::vector<uint8_t> map;        // <name>.adj
    std::string spline;              // <name>.spl
    std::vector<uint8_t> samples;    // <name>.buf
    std::string grid;                // <name>Grid.spl
    std::string record;              // <name>.dat
    std::string scene;               // <name>.scn
    std::string settings;            // <name>.xge, the scene settings
    std::string glows;               // <name>.glw, with its picture <name>_glow.png beside the scene
    std::string cameras;             // <name>.cam, the "TV" camera group; empty without cameras
    std::vector<uint8_t> speeds;     // AIData/<name>.vel, the drivers' speed profiles; empty without any
    SSceneFiles world;               // <name>.gltf and its buffer, for the world builder
    size_t triangles = 0;
};

// The game's path of a track file ("Data\Tracks\<name>\<file>").
std::string GamePath(const STrackSource& source, const std::string& file);

// Builds every file but the world archive; false with a reason.
bool BuildTrackFiles(const STrackSource& source, STrackFiles& files, std::string& error);

// Builds the files and writes them under the disc folder, the scene under the scene
// folder, and has the world builder read the scene and write the world archive
// <name>.bin, .ptr and .res beside the other track files; false with a reason.
bool WriteTrackFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                     std::string& error);

}  // namespace TrackGen
