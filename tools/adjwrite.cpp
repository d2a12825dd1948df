// adjwrite: writes track adjacency maps ("ADJ_DATA") of the generator's shapes.
//
//   adjwrite plain <out> [half-size=2000] [cells=2] [material=TARMAC]
//   adjwrite road  <out> [width=12] [length=100] [segments=10] [wall=WALL]
//   adjwrite quad  <out> [half-size=10] [slope-x=0] [slope-z=0.5]
//
// plain: a flat square centred on the origin; road: a flat tarmac road along +z from 0
// to <length>, its sides borders named <wall>; quad: one sloped square of two triangles.
// See docs/formats/adjmap.md.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CollisionLib/CAdjMapGenerator.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: adjwrite plain <out> [half-size] [cells] [material]\n"
                 "       adjwrite road <out> [width] [length] [segments] [wall]\n"
                 "       adjwrite quad <out> [half-size] [slope-x] [slope-z]\n");
    return 2;
}

bool Number(int argc, char** argv, int index, float fallback, float& value) {
    value = fallback;
    if (index >= argc) return true;
    char* end = nullptr;
    value = std::strtof(argv[index], &end);
    return end != argv[index] && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string shape = argv[1];
    const std::string out = argv[2];
    CAdjMapWriter writer;
    float a = 0, b = 0, c = 0;
    bool ok = false;
    if (shape == "plain") {
        if (!Number(argc, argv, 3, 2000.0f, a) || !Number(argc, argv, 4, 2.0f, b) || argc > 6) return Usage();
        ok = CAdjMapGenerator::FlatPlain(writer, a, int(b), argc > 5 ? argv[5] : "TARMAC");
    } else if (shape == "road") {
        if (!Number(argc, argv, 3, 12.0f, a) || !Number(argc, argv, 4, 100.0f, b) || !Number(argc, argv, 5, 10.0f, c) ||
            argc > 7) {
            return Usage();
        }
        ok = CAdjMapGenerator::StraightRoad(writer, a, b, int(c), argc > 6 ? argv[6] : "WALL");
    } else if (shape == "quad") {
        if (!Number(argc, argv, 3, 10.0f, a) || !Number(argc, argv, 4, 0.0f, b) || !Number(argc, argv, 5, 0.5f, c) ||
            argc > 6) {
            return Usage();
        }
        ok = CAdjMapGenerator::SlopedQuad(writer, a, b, c);
    } else {
        return Usage();
    }
    if (!ok) {
        std::fprintf(stderr, "adjwrite: the shape's sizes make no map\n");
        return 1;
    }
    if (!writer.WriteTo(out)) {
        std::fprintf(stderr, "adjwrite: cannot write %s%s%s\n", out.c_str(), writer.GetError().empty() ? "" : ": ",
                     writer.GetError().c_str());
        return 1;
    }
    std::printf("%s: %zu triangles\n", out.c_str(), writer.GetCount());
    return 0;
}
