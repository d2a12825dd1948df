// Writes glow files (".glw", docs/formats/glw.md): the header, one section per group with
// every key the glow manager reads for the file's version, its listed glows, and a
// spline group's curve as the section "Spline_<name>" through the curve-graph writer.
// The track generator, the tests and the fuzz seeds write their glows with it; the keys
// a file should leave out (to show the reader's defaults) can be named per group.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "CurveLib/CQW_HermiteCurveGraphWriter.h"

namespace GlwWrite {

struct SColor {
    int r = 255, g = 255, b = 255, a = 255;
};

struct SVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One listed glow ("ID<i>", "Width<i>" ...).
struct SGlow {
    int id = -1;
    float width = 1.0f;
    float height = 1.0f;
    float timeOffset = 0.0f;
    SColor color;
    SVector position;
    SVector normal{0.0f, 1.0f, 0.0f};
    SVector right{1.0f, 0.0f, 0.0f};
};

// The five times of an animation and its seed.
struct STiming {
    float tOn = 1.0f;
    float tOff = 0.0f;
    float tOffOn = 0.0f;
    float tOnOff = 0.0f;
    float tMeanOn = 0.0f;
    int seed = 0;
};

struct SGroup {
    std::string name;           // "GroupName"
    std::string texture;        // "TextureName"
    std::string parent = "NULL";  // "GroupParent"
    unsigned int orientation = 0;  // "GlowOrientation"; before 1.03 written as "GlowType"
    int type = -1;                 // "GlowType" from 1.03 on
    unsigned int flags = 3;        // "Flags"
    bool zTest = true;             // "ZTest", written before 1.02
    SColor color;
    float alphaScale = 1.0f, alphaMin = 1.0f, alphaMinAngle = 180.0f;
    float sizeMin = 1.0f, sizeMinAngle = 180.0f;
    // "AnimationType" ("RandomStep", or in version 1.0 files "Step" and "Random"); empty
    // writes no key. The timing goes under the keys of the type: "Anim_...",
    // "AnimStep_..." (no mean on time or seed) or "AnimRandom_...".
    std::string animation;
    STiming timing;
    // A spline group: its values, and the curve written as "Spline_<name before '@'>".
    bool spline = false;
    float splineDensity = 1.0f, splineWidth = 1.0f, splineHeight = 1.0f;
    bool splineHighlight = false;
    int splineHighlightLength = 1;
    CQW_HermiteCurveGraphWriter::SGraph curve;
    // A listed group: its glows ("GlowNumber" their count unless glowNumber is set), then
    // the distance values; a spline group gets these keys too when it has glows or a
    // glowNumber (the reader passes over them).
    std::vector<SGlow> glows;
    int glowNumber = -1;
    int alphaStrength = 255;
    float scaleDistance = 10.0f, circleWidth1 = 1.0f, circleHeight1 = 1.0f, scaleDistance1 = 10.0f;
    int alphaStrength1 = 255;
    // Keys not to write (as the reader names them, "Width0" for a glow's).
    std::set<std::string> omit;
};

struct SFile {
    std::string version = "1.03";  // as written: "1.0", "1.01", "1.02", "1.03" ...
    std::string libraryPath;
    std::vector<SGroup> groups;
    int groupNumber = -1;  // "GroupNumber": the group count unless set
    std::set<std::string> omit;  // header keys not to write
};

// Appends the file's text. False with a reason, appending nothing, for a text the INI
// reader would not give back as written (a line break or "//" in a value, blanks at either
// end, brackets in a name that names a section), or a number it cannot (NaN, infinities).
bool WriteGlw(const SFile& file, std::string& out, std::string& error);

}  // namespace GlwWrite
