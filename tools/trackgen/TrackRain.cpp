/*
 * Derives a track's wet layout from its dry one and writes it to disc. BuildRainFiles works in
 * memory: it builds the dry files again for the scene and cameras they share, then makes the wet
 * record, settings and glTF scene. WriteRainFiles puts these into the track's folder and the scene
 * folder, and only then runs the world builder, which works from the written glTF. A failure ends
 * the run with a reason, and files already written stay.
 */
#include "tools/trackgen/TrackRain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "IOLib/CRecordWriter.h"
#include "tools/trackgen/TrackFiles.h"
#include "tools/trackgen/TrackLayout.h"
#include "tools/trackgen/TrackScene.h"
#include "tools/worldbuild/WorldBuild.h"

namespace TrackGen {

namespace {

// The dry scene with what the wet layout changes, under rain. The scene keeps the
// track's name: the world names its lights and glows after it.
SceneSettings::SSceneSettings RainSettings(const STrackSource& source) {
    SceneSettings::SSceneSettings s = source.scene;
    const SceneSettings::SSceneSettings& wet = source.rainScene;
    // Each group is taken whole once its first member is set: a rain fog without a colour also
    // clears the dry fog's colour, rather than mixing the two.
    if (wet.fogEnable) {
        s.fogEnable = wet.fogEnable;
        s.fogStart = wet.fogStart;
        s.fogEnd = wet.fogEnd;
        s.fogColor = wet.fogColor;
    }
    if (wet.staticSunColor) {
        s.staticSunColor = wet.staticSunColor;
        s.dynamicSunColor = wet.dynamicSunColor;
        s.staticSunDirection = wet.staticSunDirection;
        s.dynamicSunDirection = wet.dynamicSunDirection;
    }
    if (wet.staticAmbientColor) {
        s.staticAmbientColor = wet.staticAmbientColor;
        s.dynamicAmbientColor = wet.dynamicAmbientColor;
    }
    s.climate = "Rain";
    s.waterMirror = true;
    s.sceneName = source.name;
    // BuildScene gives its sky and reflection nodes these same names, so the settings and the
    // scene must change together.
    s.skyFilename = kSkyModel;
    s.skyEnvFilename = kSkyEnvModel;
    s.dynSpecFilename = kDynSpecModel;
    return s;
}

bool BuildRainRecord(const STrackSource& source, const std::string& stem, std::string& bytes, std::string& error) {
    STrackDescription d;
    // Fields not filled below go into the record as zero.
    std::memset(&d, 0, sizeof d);
    std::snprintf(d.szMap, sizeof d.szMap, "%s", GamePath(source, stem + ".bin").c_str());
    std::snprintf(d.szEnvSoundScript, sizeof d.szEnvSoundScript, "%s", source.envSoundScript.c_str());
    d.iAmbienceSong = source.ambienceSong;
    // The grid spline keeps the plain track name, without the wet stem, so both layouts share one
    // file.
    std::snprintf(d.szGridSpline, sizeof d.szGridSpline, "%s", GamePath(source, source.name + "Grid.spl").c_str());
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
    if (!writer.WriteTag() || !writer.Write(&d, TrackDescriptionFields())) {
        error = "the wet layout's description record cannot be written";
        return false;
    }
    // The bytes are copied out because the sink ends with this function.
    bytes.assign(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
    return true;
}

bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the state returned below also covers errors that show up only
    // then.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string RainRecordName(const STrackSource& source) { return RainBaseName(source) + ".dat"; }
std::string RainBaseName(const STrackSource& source) { return source.name + "_Rain"; }

bool BuildRainFiles(const STrackSource& source, SRainFiles& files, std::string& error) {
    // The range keeps the variant a single digit in the stem. Zero is an error here, while
    // WriteRainFiles treats it as nothing to do and returns before this call.
    if (source.rainVariant < 1 || source.rainVariant > 9) {
        error = "the track has no wet layout";
        return false;
    }
    STrackFiles dry;
    if (!BuildTrackFiles(source, dry, error)) return false;
    // Variant 2 of a track named Oval gives "Oval#2Rain", while RainBaseName gives "Oval_Rain";
    // the record, settings and world use the second form.
    files.stem = source.name + "#" + std::to_string(source.rainVariant) + "Rain";
    if (!BuildRainRecord(source, files.stem, files.record, error)) return false;
    // The same road and drivers' spline as the dry layout's.
    files.scene = dry.scene;
    files.cameras = dry.cameras;
    files.settings = SceneSettings::WriteSceneSettings(RainSettings(source));
    // The temporary layout lasts until BuildScene returns, which is enough because the result owns
    // its strings and bytes.
    files.world = BuildScene(TrackLayout(source), true);
    return true;
}

bool WriteRainFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                    std::string& error) {
    if (source.rainVariant == 0) return true;
    SRainFiles files;
    if (!BuildRainFiles(source, files, error)) return false;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(discDir) / "Data" / "Tracks" / source.name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string base = RainBaseName(source);
    // The chain stops at the first failed write. A track without cameras gets no .cam file, and
    // that counts as success.
    const bool ok = WriteWhole(folder / RainRecordName(source), files.record) &&
                    WriteWhole(folder / (files.stem + ".scn"), files.scene) &&
                    WriteWhole(folder / (base + ".xge"), files.settings) &&
                    (files.cameras.empty() || WriteWhole(folder / (files.stem + ".cam"), files.cameras));
    if (!ok) {
        error = folder.string() + ": the wet layout's files could not be written";
        return false;
    }
    // Its own scene beside the dry one's (whose pictures it shares): the rain's sky.
    const fs::path gltf = fs::path(sceneDir) / (base + ".gltf");
    // The glTF names its buffer by bare file name, so both must lie in the same folder. That
    // folder must already exist, since only the disc folder is created here.
    if (!WriteWhole(gltf, files.world.document) ||
        !WriteWhole(fs::path(sceneDir) / files.world.bufferName,
                    std::string(files.world.data.begin(), files.world.data.end()))) {
        error = sceneDir + ": the wet layout's scene could not be written";
        return false;
    }
    WorldBuild::WorldCounts counts;
    // Comes last because the builder is given the glTF's path, not its contents; the counts it
    // fills are not used.
    return WorldBuild::BuildWorld(gltf.string(), (folder / (base + ".bin")).string(), counts, error);
}

}  // namespace TrackGen
