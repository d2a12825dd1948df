// The AI speed files (".vel", docs/formats/speed-profiles.md): target speeds per car
// along a track's guidance samples, and the marking of each car's speed peaks and
// troughs. A track has one base file, "AIData\<track>.vel" beside its spline file, and
// may have one variant per car, "AIData\<track>_<car>.vel", read after it.
#pragma once

class CQW_SplineInfo;

class CQW_SpeedInfo {
public:
    // Record names (car names) longer than this are cut.
    static constexpr int kNameSize = 256;
    static constexpr int kPathSize = 260;

    // Reads the base file named after the track's path, then (with variants) each car's
    // variant file, skipping a path equal (in any letter case) to the last one read.
    // Car names that would leave the folder ("..", "\", "/", ":") and paths that do not
    // fit are skipped.
    static void LoadAIInfo(CQW_SplineInfo* samples, int count, bool variants, const char* trackPath,
                           const char** carNames, int carCount);
    // Gives each car named in the file (in any letter case) the file's speeds for it. A
    // missing file, or one whose sample count is not count, changes nothing; a field
    // whose flags do not fit its type ends the reading (earlier records stay assigned).
    static void LoadAIInfoFromFile(CQW_SplineInfo* samples, int count, const char* path, const char** carNames,
                                   int carCount);
    // Marks the speed peaks and troughs of car carIndex around the lap from the first
    // sample (walking first successors, at most count samples), and gives every sample
    // its next extremum and its distance in steps to it. counter (may be null) receives
    // the number of extrema; scale multiplies the compared speeds. Answers the first
    // extremum after the first sample, null when the speeds have none (every walk ends
    // after one lap and the fields stay cleared).
    static CQW_SplineInfo* AnalyseSpline(CQW_SplineInfo* samples, int count, int carIndex, int* counter, float scale);

    // The path "<dir>AIData\<file><suffix>.vel" of a track path; false when it does not fit.
    static bool MakeSpeedPath(const char* trackPath, const char* suffix, char* out, int size);
};
