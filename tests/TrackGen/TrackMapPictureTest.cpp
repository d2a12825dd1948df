// The oval's in-race map: the transform puts the whole road inside the picture with one
// scale on both axes, the picture shows road where the transform sends the road and
// ground elsewhere, and the settings text read back by the game gives that transform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CurveLib/CQW_TrackMap.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/TempDir.h"
#include "tests/TrackGen/OvalSource.h"
#include "tools/trackgen/TrackMapPicture.h"

namespace {

using TrackGenTest::OvalSource;

struct Texel {
    int u, v;
};

Texel ToTexel(const NOX::GMatrix& t, double x, double z) {
    return {static_cast<int>(std::floor(t(0, 0) * x + t(3, 0))), static_cast<int>(std::floor(t(2, 2) * z + t(3, 2)))};
}

TEST(TrackMapPicture, TransformFitsTheRoadWithOneScale) {
    const TrackGen::STrackSource source = OvalSource();
    const NOX::GMatrix t = TrackGen::MapTransform(source, 256);
    EXPECT_FLOAT_EQ(t(0, 0), t(2, 2));
    EXPECT_GT(t(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(t(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(t(0, 3) + t(1, 3) + t(2, 3), 0.0f);  // w' = 1 everywhere
    const double reach = source.radius + source.width * 0.5;
    for (const auto& corner : {std::make_pair(-reach, -reach), std::make_pair(reach, source.straight + reach)}) {
        const Texel texel = ToTexel(t, corner.first, corner.second);
        EXPECT_GE(texel.u, 0);
        EXPECT_LT(texel.u, 256);
        EXPECT_GE(texel.v, 0);
        EXPECT_LT(texel.v, 256);
    }
}

TEST(TrackMapPicture, RoadWhereTheTransformSendsTheRoad) {
    const TrackGen::STrackSource source = OvalSource();
    const NOX::GMatrix t = TrackGen::MapTransform(source, 256);
    const std::vector<uint8_t> picture = TrackGen::MapPicture(source, 256);
    ASSERT_EQ(picture.size(), 256u * 256u * 4u);
    const double r = source.radius, l = source.straight;
    struct Row {
        const char* what;
        double x, z;
        bool road;
    } rows[] = {
        {"main straight", r, l * 0.5, true},
        {"back straight", -r, l * 0.25, true},
        {"far bend's apex", 0.0, l + r, true},
        {"near bend's apex", 0.0, -r, true},
        {"infield", 0.0, l * 0.5, false},
        {"outside the main straight", r + source.width * 1.5, l * 0.5, false},
    };
    for (const Row& row : rows) {
        const Texel texel = ToTexel(t, row.x, row.z);
        const uint8_t* p = &picture[(static_cast<size_t>(texel.v) * 256 + texel.u) * 4];
        EXPECT_EQ(p[0] == 170 && p[1] == 170 && p[2] == 170, row.road) << row.what;
        EXPECT_EQ(p[3], 255) << row.what;
    }
}

TEST(TrackMapPicture, SettingsReadBackGiveTheTransform) {
    const TrackGen::STrackSource source = OvalSource();
    // A folder of its own: a fixed name in the shared temporary folder races with another
    // run of the suite on the same machine.
    const TestSupport::TempDir folder;
    folder.WriteFile("track_map_settings.map", TrackGen::MapSettings(source, 256));
    CQW_TrackMap map;
    int read = 0;
    {
        GameLibTest::DiscScope disc(folder.Path());
        read = map.ReadSettings("track_map_settings.map");
    }
    ASSERT_EQ(read, 1);
    const NOX::GMatrix t = TrackGen::MapTransform(source, 256);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(map.m_mTransform.m[i], t.m[i]) << i;
    EXPECT_EQ(map.m_aiTextureSize[0], 256);
    EXPECT_EQ(map.m_aiTextureSize[1], 256);
}

}  // namespace

namespace {

TEST(TrackMapPicture, TheDiscCarriesTheOvalsMapSettings) {
    CQW_TrackMap map;
    int read = 0;
    {
        GameLibTest::DiscScope disc(RR_DISC_DIR);
        read = map.ReadSettings("Data\\Maps\\Oval.map");
    }
    ASSERT_EQ(read, 1);
    const NOX::GMatrix t = TrackGen::MapTransform(OvalSource(), TrackGen::kMapPictureSide);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(map.m_mTransform.m[i], t.m[i]) << i;
}

TEST(TrackMapPicture, DotIsRoundWhiteAndOpaqueInside) {
    const uint32_t side = TrackGen::kMapDotSide;
    const std::vector<uint8_t> dot = TrackGen::MapDotPicture(side);
    ASSERT_EQ(dot.size(), side * side * 4u);
    auto alpha = [&](uint32_t x, uint32_t y) { return dot[(static_cast<size_t>(y) * side + x) * 4 + 3]; };
    EXPECT_EQ(alpha(side / 2, side / 2), 255);
    EXPECT_GT(alpha(side / 2, 1), 200);  // the rim reaches near the middle of each edge
    EXPECT_EQ(alpha(0, 0), 0);            // the corners stay clear
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            ASSERT_EQ(alpha(x, y), alpha(side - 1 - x, y));  // round: mirrored both ways
            ASSERT_EQ(alpha(x, y), alpha(y, x));
            ASSERT_EQ(dot[(static_cast<size_t>(y) * side + x) * 4], 255);
        }
}

}  // namespace
