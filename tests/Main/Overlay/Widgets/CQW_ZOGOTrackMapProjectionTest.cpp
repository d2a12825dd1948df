// The track map's arithmetic: the names of a race's map, the car's place and turn on the
// map, the map under the window's points and the other cars' dots, and the transforms that
// must skip the frame instead of handing the device infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Main/Overlay/Widgets/CQW_ZOGOTrackMapProjection.h"

namespace {

const float kPi = 3.14159265358979f;

NOX::GVector3 Heading(float degrees) {
    const float r = degrees * kPi / 180.0f;
    return NOX::GVector3(std::sin(r), 0.0f, std::cos(r));
}

TEST(TrackMapNames, ModelFileNameAndChallengeSuffixes) {
    const std::string long64(64, 'M');
    struct Row {
        const char* model;
        bool challenge;
        int type;
        const char* mapName;
        size_t size;
        bool fits;
        std::string name;
    } rows[] = {
        {"Data\\Tracks\\Oval.mdl", false, 1, "", 65, true, "Oval"},
        {"Data\\Tracks\\Oval.mdl", false, 1, "Other", 65, true, "Oval"},  // not a challenge
        {"Data\\Tracks\\Oval.mdl", true, 1, "", 65, true, "Oval_TL"},
        {"Data\\Tracks\\Oval.mdl", true, 2, nullptr, 65, true, "Oval_ST"},
        {"Data\\Tracks\\Oval.mdl", true, 0, "", 65, true, "Oval"},
        {"Data\\Tracks\\Oval.mdl", true, 1, "Harbour", 65, true, "Harbour"},
        {"Oval", false, 0, "", 65, true, "Oval"},
        {"a/b.c/Oval.x.mdl", false, 0, "", 65, true, "Oval.x"},
        {"Data\\Tracks\\Oval.mdl", true, 1, "", 8, true, "Oval_TL"},   // exactly fits
        {"Data\\Tracks\\Oval.mdl", true, 1, "", 7, false, ""},         // suffix would be cut
        {"Data\\Tracks\\", false, 0, "", 65, false, ""},               // no file name
        {nullptr, false, 0, "", 65, false, ""},
        {"x", true, 1, long64.c_str(), 65, true, long64},
        {"x", true, 1, long64.c_str(), 64, false, ""},
    };
    for (const Row& row : rows) {
        char out[80];
        std::memset(out, 'z', sizeof out);
        SCOPED_TRACE(std::string(row.model ? row.model : "(null)") + " size " + std::to_string(row.size));
        EXPECT_EQ(CQW_ZOGOTrackMapProjection::FormatTextureName(row.model, row.challenge, row.type, row.mapName, out,
                                                                row.size),
                  row.fits);
        EXPECT_EQ(std::string(out), row.name);
        for (size_t i = row.size; i < sizeof out; ++i) ASSERT_EQ(out[i], 'z') << "written past the buffer at " << i;
    }
}

TEST(TrackMapProjection, CarAheadSitsStraightAboveTheCentreWhateverTheHeading) {
    for (float degrees : {0.0f, 90.0f, 217.0f, 180.0f, 300.0f}) {
        SCOPED_TRACE(degrees);
        CQW_ZOGOTrackMapProjection map(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
        const NOX::GVector3 d = Heading(degrees);
        ASSERT_TRUE(map.PlaceCar(NOX::GVector3(100.0f, 3.0f, 50.0f), d));
        float ox = 0, oy = 0;
        EXPECT_TRUE(map.DotOffset(NOX::GVector3(40.0f * d.x, 0.0f, 40.0f * d.z), 128.0f, 128.0f, &ox, &oy));
        EXPECT_NEAR(ox, 0.0f, 1e-3f);
        EXPECT_NEAR(oy, -40.0f, 1e-3f);
        // The map under the window turns the same way: the centre shows the car's texel,
        // 40 units up shows the texel 40 ahead of it.
        float u = 0, v = 0;
        map.TexCoord(0.0f, 0.0f, &u, &v);
        EXPECT_NEAR(u * 255.0f, 100.0f, 1e-3f);
        EXPECT_NEAR(v * 255.0f, 50.0f, 1e-3f);
        map.TexCoord(0.0f, -40.0f, &u, &v);
        EXPECT_NEAR(u * 255.0f, 100.0f + 40.0f * d.x, 1e-2f);
        EXPECT_NEAR(v * 255.0f, 50.0f + 40.0f * d.z, 1e-2f);
    }
}

TEST(TrackMapProjection, DotOnTheWindowEdgeIsDrawnBeyondItIsNot) {
    CQW_ZOGOTrackMapProjection map(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    ASSERT_TRUE(map.PlaceCar(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 1.0f)));
    struct Row { float dx, dz; bool drawn; } rows[] = {
        {-64.0f, 0.0f, true}, {64.0f, 0.0f, true}, {-64.5f, 0.0f, false}, {64.5f, 0.0f, false},
        {0.0f, 32.0f, true}, {0.0f, -32.0f, true}, {0.0f, 32.5f, false}, {0.0f, -32.5f, false},
    };
    for (const Row& row : rows) {
        float ox = 0, oy = 0;
        EXPECT_EQ(map.DotOffset(NOX::GVector3(row.dx, 0.0f, row.dz), 128.0f, 64.0f, &ox, &oy), row.drawn)
            << row.dx << ", " << row.dz;
    }
}

TEST(TrackMapProjection, PerspectiveDivisionAndScaledMap) {
    NOX::GMatrix t(NOX::GMatrix::IdentityFlag);
    t(0, 0) = 2.0f;  // two texels per metre across
    t(2, 2) = 2.0f;
    t(3, 0) = 10.0f;
    t(3, 3) = 2.0f;  // w' = 2: everything halves
    CQW_ZOGOTrackMapProjection map(t);
    EXPECT_FLOAT_EQ(map.m_fInverseScale, 0.5f);
    ASSERT_TRUE(map.PlaceCar(NOX::GVector3(5.0f, 0.0f, 4.0f), NOX::GVector3(0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(map.m_fMapU, 10.0f);  // (2*5 + 10) / 2
    EXPECT_FLOAT_EQ(map.m_fMapV, 4.0f);
    float ox = 0, oy = 0;
    EXPECT_TRUE(map.DotOffset(NOX::GVector3(0.0f, 0.0f, 10.0f), 128.0f, 128.0f, &ox, &oy));
    EXPECT_NEAR(oy, -20.0f, 1e-4f);  // ten metres ahead, twenty texels up
}

TEST(TrackMapProjection, VerticalForwardAxisKeepsItsOwnHeading) {
    CQW_ZOGOTrackMapProjection map(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    ASSERT_TRUE(map.PlaceCar(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 1.0f, 0.0f)));
    EXPECT_FLOAT_EQ(map.m_vHeading.x, 0.0f);
    EXPECT_FLOAT_EQ(map.m_vHeading.y, 0.0f);
    EXPECT_FLOAT_EQ(map.m_fSin, 0.0f);
    EXPECT_FLOAT_EQ(map.m_fCos, 1.0f);
}

TEST(TrackMapProjection, TransformsWithoutAPlaceOnTheMapSkipTheFrame) {
    NOX::GMatrix noW(NOX::GMatrix::IdentityFlag);
    noW(3, 3) = 0.0f;  // a car at the origin has w' = 0
    NOX::GMatrix flatX(NOX::GMatrix::IdentityFlag);
    flatX(0, 0) = 0.0f;  // the world x axis has no image on the ground plane
    flatX(0, 2) = 0.0f;
    const float nan = std::nanf("");
    struct Row {
        const char* what;
        NOX::GMatrix t;
        NOX::GVector3 position, forward;
    } rows[] = {
        {"w' = 0", noW, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {"flat x axis", flatX, {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
        {"position not a number", NOX::GMatrix(NOX::GMatrix::IdentityFlag), {nan, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {"forward not a number", NOX::GMatrix(NOX::GMatrix::IdentityFlag), {0.0f, 0.0f, 0.0f}, {nan, 0.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        CQW_ZOGOTrackMapProjection map(row.t);
        EXPECT_FALSE(map.PlaceCar(row.position, row.forward)) << row.what;
    }
    // Off the plane where w' = 0 the same kind of transform places the car again.
    NOX::GMatrix someW = noW;
    someW(0, 3) = 1.0f;
    CQW_ZOGOTrackMapProjection placed(someW);
    EXPECT_TRUE(placed.PlaceCar(NOX::GVector3(2.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(placed.m_fMapU, 1.0f);
}

}  // namespace
