// The text source of a generated track (docs/formats/track-source.md): an oval of two
// straights joined by two half circles, its road, guidance, grid, check points, TV
// cameras and the movable objects beside the road. One "<key> <values>" a line; '#'
// starts a comment. Read by tools/trackgen.
#pragma once
#include <string>
#include <vector>

#include "tools/scenesettings/SceneSettingsWriter.h"

namespace TrackGen {

struct SObject {
    enum EKind { eCone = 0, eBox = 1 };
    EKind kind = eCone;
    double distance = 0.0;  // along the lap from the start line, metres
    double lateral = 0.0;   // from the centre line along the samples' side vector, metres
};

// A computer driver's speed profile to write for one car: the car's model name and the
// mean grip of its tyres (key aispeed).
struct SAISpeed {
    std::string car;
    double grip = 0.0;
};

struct STrackSource {
    std::string name;            // the track's folder and file names
    double straight = 0.0;       // length of each straight
    double radius = 0.0;         // of the centre line in the bends
    double width = 0.0;          // of the road, walls at both edges
    double spacing = 0.0;        // between guidance samples (the nearest that divides the lap)
    double link = 0.0;           // how far ahead a sample's link sample lies
    double start = 0.0;          // the start line, from the start of the main straight
    std::string wall = "WALL";   // border name of the road's edges
    std::string material = "TARMAC";
    int checkPoints = 0;         // guidance nodes flagged, nearest to equal shares of the lap
    int cameras = 0;             // TV camera ids, one per equal share of the lap
    int gridSlots = 0;           // slots behind the start line, two abreast
    double gridFirst = 0.0;      // the first row's distance behind the line
    double gridRow = 0.0;        // between rows
    double gridLateral = 0.0;    // each column's distance from the centre line
    std::vector<SObject> objects;
    // The cars whose speed profiles "AIData\<name>.vel" holds; no file when empty.
    std::vector<SAISpeed> aiSpeeds;
    // Named in the track's description: the environment sound script (a game path, none
    // when empty) and the ambient album's song (-1: none).
    std::string envSoundScript;
    int ambienceSong = -1;
    // The scene settings the keys climate, fog, sun and ambient set ("<name>.xge"); the
    // generator adds the scene's name.
    SceneSettings::SSceneSettings scene;
    // The wet layout (key rain, TrackRain.h): its layout variant (1 to 9; 0: no wet
    // layout), and what its scene settings change of the dry scene's (rainfog, rainsun,
    // rainambient).
    int rainVariant = 0;
    SceneSettings::SSceneSettings rainScene;

    double Lap() const;          // 2 straight + 2 pi radius
};

// Reads the source; false with "<source>:<line>: <reason>" for an unknown key, a key
// given twice, a value that is no number or out of its range, a missing key, or a track
// that does not fit (the start line too near a bend, a slot or object off the road).
bool ParseTrackSource(const std::string& text, const std::string& source, STrackSource& track, std::string& error);

}  // namespace TrackGen
