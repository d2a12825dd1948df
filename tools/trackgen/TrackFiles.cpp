#include "tools/trackgen/TrackFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CollisionLib/CAdjMapWriter.h"
#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "CurveLib/CQW_SpeedInfoWriter.h"
#include "CurveLib/CQW_SplineSampleWriter.h"
#include "IOLib/CRecordWriter.h"
#include "tools/glwwrite/GlowPicture.h"
#include "tools/trackgen/TrackPictures.h"
#include "tools/trackgen/TrackGlows.h"
#include "tools/trackgen/TrackLayout.h"
#include "tools/trackgen/TrackScene.h"
#include "tools/worldbuild/WorldBuild.h"

namespace TrackGen {

namespace {

using NOX::GVector3;

const CRWStruct::SField kDescriptionFields[] = {
    {"szMap", CRWStruct::eKind_String, offsetof(STrackDescription, szMap), nullptr, STrackDescription::kPathSize},
    {"szEnvSoundScript", CRWStruct::eKind_String, offsetof(STrackDescription, szEnvSoundScript), nullptr,
     STrackDescription::kPathSize},
    {"iAmbienceSong", CRWStruct::eKind_Int, offsetof(STrackDescription, iAmbienceSong), nullptr, 1},
    {"szGridSpline", CRWStruct::eKind_String, offsetof(STrackDescription, szGridSpline), nullptr,
     STrackDescription::kPathSize},
};
const CRWStruct::SStruct kDescription = {sizeof(STrackDescription), 4, kDescriptionFields};

// The road: two triangles for each stretch between samples, the edges along the road
// borders named after the wall.
bool BuildMap(const TrackLayout& layout, std::vector<uint8_t>& bytes, size_t& count, std::string& error) {
    const STrackSource& source = layout.Source();
    const int n = layout.SampleCount();
    const double half = 0.5 * source.width;
    CAdjMapWriter writer;
    auto edge = [&](int i, double lateral) { return layout.Place(layout.SampleStep() * (i % n), lateral); };
    for (int i = 0; i < n; ++i) {
        CAdjMapWriter::STriangle right;
        right.material = right.terrain = source.material;
        right.corners[0] = edge(i, half);
        right.corners[1] = edge(i, -half);
        right.corners[2] = edge(i + 1, -half);
        right.borders[1] = source.wall;
        CAdjMapWriter::STriangle left;
        left.material = left.terrain = source.material;
        left.corners[0] = edge(i, half);
        left.corners[1] = edge(i + 1, -half);
        left.corners[2] = edge(i + 1, half);
        left.borders[2] = source.wall;
        if (!writer.AddTriangle(right) || !writer.AddTriangle(left)) {
            error = "the road's triangle " + std::to_string(2 * i) + " is refused";
            return false;
        }
    }
    bytes = writer.Build();
    count = writer.GetCount();
    if (bytes.empty()) error = "the map is refused: " + writer.GetError();
    return !bytes.empty();
}

bool BuildSpline(const TrackLayout& layout, std::string& text, std::string& error) {
    CQW_HermiteCurveGraphWriter::SGraph graph;
    graph.name = "AIGuidanceSpline";
    graph.dictionary.push_back({"CheckPoint", CQW_CurveNodeData::eBool});
    // The AI manager marks narrow places here when the race starts.
    graph.dictionary.push_back({"Environment", CQW_CurveNodeData::eInt});
    const std::vector<double>& nodes = layout.NodeDistances();
    const std::vector<int> checkPoints = layout.CheckPointNodes();
    for (size_t k = 0; k < nodes.size(); ++k) {
        CQW_HermiteCurveGraphWriter::SNode node;
        GVector3 tangent;
        int segment = 0;
        layout.At(nodes[k], node.position, tangent, segment);
        node.tangent = tangent * static_cast<float>(layout.NodeTangent());
        CQW_CurveNodeData flag, environment;
        bool on = false;
        for (int c : checkPoints) on = on || c == static_cast<int>(k);
        flag.SetBool(on);
        environment.SetInt32(0);
        node.values = {flag, environment};
        node.adjacencies.push_back(static_cast<int>((k + 1) % nodes.size()));
        graph.nodes.push_back(node);
    }
    if (!CQW_HermiteCurveGraphWriter::WriteText(graph, text)) {
        error = "the guidance spline cannot be written";
        return false;
    }
    return true;
}

std::vector<uint8_t> BuildSamples(const TrackLayout& layout) {
    const STrackSource& source = layout.Source();
    const int n = layout.SampleCount();
    const int nodes = static_cast<int>(layout.NodeDistances().size());
    std::vector<CQW_SaveSplineInfo> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CQW_SaveSplineInfo& r = records[static_cast<size_t>(i)];
        const double s = layout.SampleStep() * i;
        int segment = 0;
        layout.At(s, r.vPosition, r.vTangent, segment);
        r.vUp = GVector3(0.0f, 1.0f, 0.0f);
        r.vSide = r.vUp.Cross(r.vTangent);
        r.iLink = (i + layout.LinkAhead()) % n;
        // The bends turn left: towards +side, which the drivers count negative.
        r.fInvRadius = segment % 2 == 1 ? static_cast<float>(-1.0 / source.radius) : 0.0f;
        r.fHalfWidthSide = r.fHalfWidthOpposite = static_cast<float>(0.5 * source.width);
        r.iNodeA = layout.NodeBefore(s);
        r.iNodeB = (r.iNodeA + 1) % nodes;
        // Distances fall along the lap: the largest at the start line, 0 at the last sample.
        r.fDistance = static_cast<float>(layout.SampleStep() * (n - 1 - i));
        r.iNumNext = r.iNumPrev = 1;
        r.aiNext[0] = (i + 1) % n;
        r.aiPrev[0] = (i + n - 1) % n;
        // The TV camera of the stretch, one per equal share of the lap.
        // (Counted in samples, so that a share's first sample never rounds into the one before.)
        r.ucFileByte = static_cast<uint8_t>(static_cast<long long>(i) * source.cameras / n);
    }
    return CQW_SplineSampleWriter::Build(3, records);
}

// The computer drivers' speed profiles: for each car of the source, at every sample of
// the lap (in sample order, which is the lap's from the first sample), the speed its
// tyres hold through the sample's curve, then lowered before each bend to what the car
// can brake from. The same rule as the drivers' own profile (grip x 9.81 over 0.9 x the
// curve's inverse radius, braking with 0.66 of the grip), but from the
// oval's true curvature rather than from chords between link samples, which bend the
// profile's entry to a curve a link ahead of the curve itself.
bool BuildSpeeds(const TrackLayout& layout, std::vector<uint8_t>& out, std::string& error) {
    const STrackSource& source = layout.Source();
    out.clear();
    if (source.aiSpeeds.empty()) return true;
    constexpr double kG = 9.81;
    constexpr double kTop = 150.0;          // the drivers' speed on a straight
    constexpr double kCurveShare = 0.9;     // of the inverse radius the drivers take a curve at
    constexpr double kBrakeShare = 0.66;    // of the tyres' grip the drivers brake with
    const int n = layout.SampleCount();
    const double step = layout.SampleStep();
    std::vector<CQW_SpeedInfoWriter::SRecord> records;
    for (const SAISpeed& car : source.aiSpeeds) {
        CQW_SpeedInfoWriter::SRecord record;
        record.name = car.car;
        std::vector<double> v(static_cast<size_t>(n), kTop);
        for (int i = 0; i < n; ++i) {
            GVector3 position;
            GVector3 tangent;
            int segment = 0;
            layout.At(step * i, position, tangent, segment);
            if (segment % 2 == 1) {
                v[static_cast<size_t>(i)] = std::min(kTop, std::sqrt(kG * car.grip * source.radius / kCurveShare));
            }
        }
        // Backwards round the lap twice, so that the braking before the first sample's
        // bend reaches back over the end of the lap.
        const double brake = 2.0 * kBrakeShare * car.grip * kG * step;
        for (int k = 2 * n - 1; k >= 0; --k) {
            const size_t i = static_cast<size_t>(k % n);
            const size_t next = static_cast<size_t>((k + 1) % n);
            v[i] = std::min(v[i], std::sqrt(v[next] * v[next] + brake));
        }
        for (double speed : v) record.speeds.push_back(static_cast<float>(speed));
        records.push_back(std::move(record));
    }
    if (!CQW_SpeedInfoWriter::Build(n, records, out)) {
        error = "the speed profiles cannot be written";
        return false;
    }
    return true;
}

// The television cameras: the "TV" group of the track's ".cam" file (a camera-group file,
// docs/formats/cameras.md), camera k beside the middle of the k-th equal share of the lap,
// outside the road and above it; the guidance samples of that share name it.
std::string BuildCameras(const TrackLayout& layout) {
    const STrackSource& source = layout.Source();
    if (source.cameras <= 0) return std::string();
    constexpr double kBeside = 12.0;  // metres outside the road's edge
    constexpr float kAbove = 6.0f;
    const double lap = layout.SampleStep() * layout.SampleCount();
    std::string xml = "<CamEditGroups>\n  <TV>\n";
    char line[512];
    for (int k = 0; k < source.cameras; ++k) {
        const double start = lap * k / source.cameras;
        const double stop = lap * (k + 1) / source.cameras;
        // The bends turn towards +side: their outside is the other way.
        GVector3 p = layout.Place(0.5 * (start + stop), -(0.5 * source.width + kBeside));
        p.y += kAbove;
        std::snprintf(line, sizeof line,
                      "    <CAMERA index=\"%d\"><szName>CAMERA%03d</szName><dwType>0</dwType>"
                      "<fStartPos>%.3f</fStartPos><fStopPos>%.3f</fStopPos><vPosition>%.3f, %.3f, %.3f</vPosition>"
                      "<eMode>0</eMode></CAMERA>\n",
                      k, k, start, stop, p.x, p.y, p.z);
        xml += line;
    }
    return xml + "  </TV>\n</CamEditGroups>\n";
}

bool BuildGrid(const TrackLayout& layout, std::string& text, std::string& error) {
    const STrackSource& source = layout.Source();
    CQW_HermiteCurveGraphWriter::SGraph graph;
    graph.name = "StartingGrid";
    // Nodes 0 and 1: the ends of the start line, whose middle is the race's start point;
    // then one node per slot, pointing the way the cars start.
    for (int side = 0; side < 2; ++side) {
        CQW_HermiteCurveGraphWriter::SNode node;
        int segment = 0;
        GVector3 centre;
        layout.At(0.0, centre, node.tangent, segment);
        node.position = layout.Place(0.0, side == 0 ? 0.5 * source.width : -0.5 * source.width);
        if (side == 0) node.adjacencies.push_back(1);
        graph.nodes.push_back(node);
    }
    for (int k = 0; k < source.gridSlots; ++k) {
        CQW_HermiteCurveGraphWriter::SNode node;
        layout.GridSlot(k, node.position, node.tangent);
        if (k + 1 < source.gridSlots) node.adjacencies.push_back(k + 3);
        graph.nodes.push_back(node);
    }
    if (!CQW_HermiteCurveGraphWriter::WriteText(graph, text)) {
        error = "the grid spline cannot be written";
        return false;
    }
    return true;
}

bool BuildRecord(const STrackSource& source, std::string& bytes, std::string& error) {
    STrackDescription d;
    std::memset(&d, 0, sizeof d);
    std::snprintf(d.szMap, sizeof d.szMap, "%s", GamePath(source, source.name + ".bin").c_str());
    std::snprintf(d.szEnvSoundScript, sizeof d.szEnvSoundScript, "%s", source.envSoundScript.c_str());
    d.iAmbienceSong = source.ambienceSong;
    std::snprintf(d.szGridSpline, sizeof d.szGridSpline, "%s", GamePath(source, source.name + "Grid.spl").c_str());
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
    if (!writer.WriteTag() || !writer.Write(&d, &kDescription)) {
        error = "the track description record cannot be written";
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
    return true;
}

bool WriteWhole(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

const CRWStruct::SStruct* TrackDescriptionFields() { return &kDescription; }

std::string GamePath(const STrackSource& source, const std::string& file) {
    return "Data\\Tracks\\" + source.name + "\\" + file;
}

bool BuildTrackFiles(const STrackSource& source, STrackFiles& files, std::string& error) {
    const TrackLayout layout(source);
    files.folder = "Data/Tracks/" + source.name;
    if (!BuildMap(layout, files.map, files.triangles, error) || !BuildSpline(layout, files.spline, error) ||
        !BuildGrid(layout, files.grid, error) || !BuildRecord(source, files.record, error) ||
        !BuildGlows(layout, files.glows, error)) {
        return false;
    }
    files.samples = BuildSamples(layout);
    files.cameras = BuildCameras(layout);
    if (!BuildSpeeds(layout, files.speeds, error)) return false;
    files.scene = "[SceneDatabase]\r\nAdjFile=" + source.name + ".adj\r\nSplFile=" + source.name + ".spl\r\n";
    files.world = BuildScene(layout);
    SceneSettings::SSceneSettings settings = source.scene;
    settings.sceneName = source.name;
    // The special models of the track's scene (TrackScene.h).
    settings.skyFilename = kSkyModel;
    settings.skyEnvFilename = kSkyEnvModel;
    settings.dynSpecFilename = kDynSpecModel;
    files.settings = SceneSettings::WriteSceneSettings(settings);
    return true;
}

bool WriteTrackFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                     std::string& error) {
    STrackFiles files;
    if (!BuildTrackFiles(source, files, error)) return false;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(discDir) / files.folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string& n = source.name;
    const bool ok = WriteWhole(folder / (n + ".adj"), files.map.data(), files.map.size()) &&
                    WriteWhole(folder / (n + ".spl"), files.spline.data(), files.spline.size()) &&
                    WriteWhole(folder / (n + ".buf"), files.samples.data(), files.samples.size()) &&
                    WriteWhole(folder / (n + "Grid.spl"), files.grid.data(), files.grid.size()) &&
                    WriteWhole(folder / (n + ".dat"), files.record.data(), files.record.size()) &&
                    WriteWhole(folder / (n + ".scn"), files.scene.data(), files.scene.size()) &&
                    WriteWhole(folder / (n + ".xge"), files.settings.data(), files.settings.size()) &&
                    WriteWhole(folder / (n + ".glw"), files.glows.data(), files.glows.size()) &&
                    (files.cameras.empty() || WriteWhole(folder / (n + ".cam"), files.cameras.data(), files.cameras.size()));
    if (!files.speeds.empty()) fs::create_directories(folder / "AIData", ec);
    if (!ok || (!files.speeds.empty() &&
                !WriteWhole(folder / "AIData" / (n + ".vel"), files.speeds.data(), files.speeds.size()))) {
        error = folder.string() + ": the track's files could not be written";
        return false;
    }
    const fs::path scenes(sceneDir);
    fs::create_directories(scenes, ec);
    const fs::path gltf = scenes / (n + ".gltf");
    if (!WriteWhole(gltf, files.world.document.data(), files.world.document.size()) ||
        !WriteWhole(scenes / files.world.bufferName, files.world.data.data(), files.world.data.size())) {
        error = scenes.string() + ": the track's scene could not be written";
        return false;
    }
    if (!GlwWrite::WriteGlowPicture((scenes / GlowPictureName(source)).string(), kGlowPictureSide, error)) return false;
    if (!WriteSkidPicture((scenes / kSkidPictureName).string(), kSkidPictureSide, error)) return false;
    WorldBuild::WorldCounts counts;
    return WorldBuild::BuildWorld(gltf.string(), (folder / (n + ".bin")).string(), counts, error);
}

}  // namespace TrackGen
