// Shapes of written movies: their records, the walk into contours and strips, the fill
// colours (solid, gradients), the widening of lines, the colour transform cache and the
// hit tests on the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Shapes/CQW_ZFillStyle.h"
#include "QuibPlayer/Shapes/CQW_ZGradient.h"
#include "QuibPlayer/Shapes/CQW_ZLineStyle.h"
#include "QuibPlayer/Shapes/CQW_ZPolygon.h"
#include "QuibPlayer/Shapes/CQW_ZShapeRecord.h"
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"
#include "tests/QuibPlayer/Support/ShapeTestSupport.h"

using namespace QuibTest;

namespace {

typedef std::vector<std::pair<float, float>> Points;

Points PolygonPoints(const CQW_ZPolygon& polygon) {
    Points out;
    for (u32 i = 0; i < polygon.uiCount; ++i) out.emplace_back(polygon.aoPoints[i].x, polygon.aoPoints[i].y);
    return out;
}

Points StripPoints(const CQW_ZSubPoly* sub) {
    Points out;
    for (u32 i = 0; sub && i < sub->GetVertexCount(); ++i) out.emplace_back(sub->GetPositions()[i].x, sub->GetPositions()[i].y);
    return out;
}

const char kRed[] = "FillStyle solid color=255,0,0,255\n";
const char kGreen[] = "FillStyle solid color=0,255,0,255\n";

class Shapes : public ShapeMovieTest {
protected:
    // The contours the shape's records give.
    std::vector<Points> Contours(CQW_ZShape* shape) {
        std::vector<Points> out;
        if (!shape) return out;
        std::vector<CQW_ZPolygon> polygons(CQW_ZShape::kMaxPolygons);
        const u16 n = shape->PolygonFill(polygons.data(), CQW_ZShape::kMaxPolygons);
        for (u16 i = 0; i < n; ++i) out.push_back(PolygonPoints(polygons[i]));
        return out;
    }
};

TEST_F(Shapes, ARectangleContourIsOneStripOfTwoTriangles) {
    CQW_ZShape* shape = DefinedShape(std::string(kRed) + "Contour 0,0 10,0 10,10 0,10 close fill0=1\n");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetRecordCount(), 5u);
    // The closing point is not stored.
    EXPECT_EQ(Contours(shape), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}));
    shape->Init();
    EXPECT_EQ(shape->GetRecordCount(), 0u);
    EXPECT_EQ(shape->GetFillStyleCount(), 0u);
    ASSERT_EQ(shape->GetPolygonCount(), 1u);
    EXPECT_EQ(shape->GetLineCount(), 0u);
    const CQW_ZSubPoly* sub = shape->GetPolygonSubPoly(0);
    EXPECT_EQ(sub->GetPrimitiveType(), NOX::eMESHPRIMITIVE_TRIANGLESTRIP);
    EXPECT_EQ(sub->GetPrimitiveCount(), 2u);
    // Vertex order 0, 3, 1, 2.
    EXPECT_EQ(StripPoints(sub), (Points{{0, 0}, {0, 10}, {10, 0}, {10, 10}}));
    for (u32 i = 0; i < 4; ++i) {
        const NOX::GColor c = sub->GetBaseColors()[i];
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{255, 0, 0, 255}));
    }
    // A second Init (after the idle characters were collected) keeps the strips.
    shape->Uninit();
    shape->Init();
    EXPECT_EQ(shape->GetPolygonCount(), 1u);
}

// A contour closes within 0.01 of its start; an edge after a closed contour starts a new
// one at the pen. One 0.02 away stays open and the edge goes on with it.
TEST_F(Shapes, ContoursCloseWithinOneHundredth) {
    CQW_ZShape* closed = DefinedShape(std::string(kRed) + "Contour 0,0 10,0 10,10 0,10 0.01,0 fill0=1\nEdge 0,5\n");
    EXPECT_EQ(Contours(closed), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0.01f, 0}, {0.01f, 5}}}));
    CQW_ZShape* open = DefinedShape(std::string(kRed) + "Contour 0,0 10,0 10,10 0,10 0.02,0 fill0=1\nEdge 0,5\n");
    EXPECT_EQ(Contours(open), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.02f, 0}, {0.02f, 5}}}));
    // The open one is finished at the next style change, and the next one starts there.
    CQW_ZShape* changed = DefinedShape(std::string(kRed) +
                                       "Contour 0,0 10,0 10,10 0,10 0.02,0 fill0=1\nStyle move=50,50\nEdge 1,0\n");
    EXPECT_EQ(Contours(changed),
              (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.02f, 0}}, {{50, 50}, {51, 50}}}));
}

TEST_F(Shapes, StyleChangeRecords) {
    // Both fill indices: fill 0 changes, fill 1 stays unset, so clearing fill 0 leaves
    // no fill at all.
    CQW_ZShape* both = DefinedShape(std::string(kRed) + kGreen +
                                    "Contour 0,0 10,0 10,10 fill0=2 fill1=1\nStyle move=20,0 fill0=0\nEdge 5,0\nEdge 0,5\n");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(Contours(both).size(), 1u);
    both->Init();
    ASSERT_EQ(both->GetPolygonCount(), 1u);
    EXPECT_EQ(both->GetPolygonSubPoly(0)->GetBaseColors()[0].g, 255);

    // Two style changes in a row with moves: the second start point stands.
    CQW_ZShape* moved = DefinedShape(std::string(kRed) + "Style move=1,1 fill0=1\nStyle move=5,5 fill0=1\nEdge 10,0\nEdge 0,10\n");
    EXPECT_EQ(Contours(moved), (std::vector<Points>{{{5, 5}, {15, 5}, {15, 15}}}));

    // A move to (0, 0) is no move.
    CQW_ZShape* origin = DefinedShape(std::string(kRed) + "Style move=0,0 fill0=1\nStyle move=3,0\n");
    ASSERT_NE(origin, nullptr);
    ASSERT_EQ(origin->GetRecordCount(), 2u);
    ASSERT_EQ(origin->GetRecords()[0]->GetKind(), CQW_ZShapeRecord::eSTYLE_CHANGE);
    EXPECT_EQ(static_cast<const CQW_ZStyleChangeRecord*>(origin->GetRecords()[0])->bHasMove, 0);
    EXPECT_EQ(static_cast<const CQW_ZStyleChangeRecord*>(origin->GetRecords()[1])->bHasMove, 1);

    // Record counts 0 and 1 give styles and no records.
    for (const char* count : {"records=0", "records=1"}) {
        CQW_ZShape* none = DefinedShape(std::string(kRed) + "Contour 0,0 10,0 10,10 fill0=1\n",
                                        std::string("bounds=0,0,10,10 ") + count);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->GetRecordCount(), 0u) << count;
        EXPECT_EQ(none->GetFillStyleCount(), 1u) << count;
    }
}

TEST_F(Shapes, NewStylesAndCurvesAndLimits) {
    // New styles replace the source from their record on.
    CQW_ZShape* fresh = DefinedShape(std::string(kRed) + "Style new fill0=1\n" + kGreen + "Edge 0,0\nContour 0,0 4,0 4,4 fill0=1\n");
    ASSERT_NE(fresh, nullptr);
    fresh->Init();
    ASSERT_EQ(fresh->GetPolygonCount(), 1u);
    EXPECT_EQ(fresh->GetPolygonSubPoly(0)->GetBaseColors()[0].g, 255);

    // A curve gives its points in order of t, never more than 19 between its ends.
    CQW_ZShape* curve = DefinedShape(std::string(kRed) + "Style fill0=1\nCurve 500,0,0,500\nCurve 0,1,0,1\n");
    const std::vector<Points> contours = Contours(curve);
    ASSERT_EQ(contours.size(), 1u);
    const Points& p = contours[0];
    EXPECT_GT(p.size(), 3u);
    EXPECT_LE(p.size(), 1u + 19u + 1u + 1u);
    for (size_t i = 1; i + 1 < p.size(); ++i) EXPECT_LE(p[i - 1].second, p[i].second);
    EXPECT_EQ(p[p.size() - 2], (std::pair<float, float>(500, 500)));
    EXPECT_EQ(p.back(), (std::pair<float, float>(500, 502)));  // a curve too short to cut

    // 20 polygons at most; a polygon keeps 50 points.
    std::string many = kRed;
    for (int i = 0; i < 25; ++i) many += "Contour " + std::to_string(i * 20) + ",0 " + std::to_string(i * 20 + 5) + ",0 fill0=1\n";
    EXPECT_EQ(Contours(DefinedShape(many)).size(), 20u);
    std::string long_ = std::string(kRed) + "Style fill0=1\n";
    for (int i = 0; i < 60; ++i) long_ += "Edge 1," + std::to_string(i % 2 ? 1 : -1) + "\n";
    const std::vector<Points> full = Contours(DefinedShape(long_));
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].size(), 50u);
}

// Fill colours for one polygon of points along x, through a fill style of its own.
std::vector<QW_RGB> Fill(CQW_ZFillStyle::EQW_FillStyleType type, const CQW_ZGradient& ramp, const Points& points) {
    CQW_ZFillStyle style;
    style.SetStyle(type, NOX::GMatrix2D(), ramp.Clone());
    CQW_ZPolygon polygon;
    for (const auto& p : points) polygon.Append(NOX::GVector2(p.first, p.second));
    style.ApplyFillStyle(&polygon);
    return std::vector<QW_RGB>(polygon.aoColors, polygon.aoColors + polygon.uiCount);
}

void Ramp(CQW_ZGradient* g, std::initializer_list<CQW_ZGradient::SStop> stops) {
    std::vector<CQW_ZGradient::SStop> s(stops);
    g->SetStops(static_cast<u8>(s.size()), s.data());
}

TEST(ShapeColours, GradientsAndTheirRatios) {
    // Red runs 0 to 255 over the ramp: the colour names the ratio it was taken at.
    CQW_ZGradient ramp;
    Ramp(&ramp, {{0, QW_RGB{0, 0, 0, 255}}, {255, QW_RGB{0, 0, 255, 255}}});
    const struct {
        CQW_ZFillStyle::EQW_FillStyleType type;
        float x;
        int ratio;
    } rows[] = {
        {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, -16384, 0},   {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, 0, 127},
        {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, 16384, 255},  {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, 16512, 255},
        {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, 16513, 0},    {CQW_ZFillStyle::eFILL_LINEAR_GRADIENT, -16385, 255},
        {CQW_ZFillStyle::eFILL_RADIAL_GRADIENT, 16384, 127},  {CQW_ZFillStyle::eFILL_RADIAL_GRADIENT, 32768, 255},
        {CQW_ZFillStyle::eFILL_RADIAL_GRADIENT, -16384, 127},
    };
    for (const auto& row : rows) {
        const std::vector<QW_RGB> colors = Fill(row.type, ramp, {{row.x, 0}});
        ASSERT_EQ(colors.size(), 1u);
        EXPECT_EQ(colors[0].r, ramp.GetColor(static_cast<u8>(row.ratio)).r) << row.type << " at " << row.x;
    }
    // Mixing: weights 127 and 128 of a channel that is 255 at both ends.
    CQW_ZGradient white;
    Ramp(&white, {{0, QW_RGB{255, 255, 255, 255}}, {255, QW_RGB{255, 255, 255, 255}}});
    EXPECT_EQ(white.GetColor(128).r, 253);
    EXPECT_EQ(white.GetColor(0).r, 255);
    // Beyond the last stop: the last stop's colour; without stops, transparent black.
    CQW_ZGradient low;
    Ramp(&low, {{0, QW_RGB{0, 0, 0, 255}}, {100, QW_RGB{1, 2, 3, 4}}});
    const QW_RGB above = low.GetColor(200);
    EXPECT_EQ((std::vector<int>{above.b, above.g, above.r, above.a}), (std::vector<int>{1, 2, 3, 4}));
    const QW_RGB none = CQW_ZGradient().GetColor(7);
    EXPECT_EQ((std::vector<int>{none.b, none.g, none.r, none.a}), (std::vector<int>{0, 0, 0, 0}));
    // Split marks: one strip for two points or more, none for one point.
    CQW_ZFillStyle solid;
    solid.SetStyle(CQW_ZFillStyle::eFILL_SOLID, QW_RGB{1, 2, 3, 4});
    CQW_ZPolygon one;
    one.Append(NOX::GVector2(1, 1));
    solid.ApplyFillStyle(&one);
    EXPECT_EQ(one.aucSplit0[0] + one.aucSplit1[0], 1);
    // An unsupported type leaves no marks.
    CQW_ZFillStyle empty;
    CQW_ZPolygon three;
    for (int i = 0; i < 3; ++i) three.Append(NOX::GVector2(static_cast<float>(i), 0));
    empty.ApplyFillStyle(&three);
    EXPECT_EQ(three.aucSplit0[0], 0);
}

// One widened line of a width.
Points Widen(u16 width, const Points& points, QW_RGB* color = nullptr) {
    CQW_ZLine line;
    for (const auto& p : points) line.Append(NOX::GVector2(p.first, p.second));
    CQW_ZLineStyle(QW_RGB{30, 20, 10, 40}, width).ApplyStyle(&line);
    if (color) *color = line.oColor;
    Points out;
    for (u32 i = 0; i < line.uiStripCount; ++i) out.emplace_back(line.aoStrip[i].x, line.aoStrip[i].y);
    return out;
}

TEST(ShapeLines, WidenedWithMitres) {
    EXPECT_EQ(Widen(4, {{0, 0}, {10, 0}}), (Points{{0, 2}, {0, -2}, {10, 2}, {10, -2}}));
    // Width 1 reaches one side only.
    EXPECT_EQ(Widen(1, {{0, 0}, {10, 0}}), (Points{{0, 0}, {0, -1}, {10, 0}, {10, -1}}));
    // A straight interior point keeps the width.
    EXPECT_EQ(Widen(4, {{0, 0}, {5, 0}, {10, 0}})[2], (std::pair<float, float>(5, 2)));
    // A right angle: the offset has length sqrt 2.
    const Points corner = Widen(2, {{0, 0}, {10, 0}, {10, 10}});
    const float dx = corner[3].first - 10.0f, dy = corner[3].second;
    EXPECT_FLOAT_EQ(std::sqrt(dx * dx + dy * dy), std::sqrt(2.0f));
    // Repeated points have no direction and go; a line that turns straight back keeps
    // its incoming side: every vertex a number.
    const Points odd = Widen(4, {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {3, 0}});
    ASSERT_EQ(odd.size(), 6u);
    for (const auto& p : odd) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
    EXPECT_EQ(odd[2], (std::pair<float, float>(10, 2)));
    // A line of 100 points widens into 200 vertices beside its points.
    Points hundred;
    for (int i = 0; i < 100; ++i) hundred.emplace_back(static_cast<float>(i), static_cast<float>(i % 2));
    QW_RGB color;
    EXPECT_EQ(Widen(3, hundred, &color).size(), 200u);
    EXPECT_EQ((std::vector<int>{color.b, color.g, color.r, color.a}), (std::vector<int>{30, 20, 10, 40}));
    // A single point stays as it is.
    EXPECT_EQ(Widen(4, {{1, 1}}), (Points{{1, 1}}));
}

TEST_F(Shapes, LinesTakeTheirStyleColourOnEveryVertex) {
    CQW_ZShape* shape = DefinedShape("LineStyle width=4 color=10,20,30,40\nContour 0,0 10,0 10,10 line=1\n");
    ASSERT_NE(shape, nullptr);
    shape->Init();
    EXPECT_EQ(shape->GetPolygonCount(), 0u);
    ASSERT_EQ(shape->GetLineCount(), 1u);
    const CQW_ZSubPoly* sub = shape->GetLineSubPoly(0);
    ASSERT_EQ(sub->GetVertexCount(), 6u);
    EXPECT_EQ(sub->GetTexCoords(), nullptr);
    for (u32 i = 0; i < 6; ++i) {
        const NOX::GColor c = sub->GetBaseColors()[i];
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{10, 20, 30, 40}));
    }
}

TEST_F(Shapes, PointsOnTheBoundsAreInside) {
    CQW_ZShape* shape = DefinedShape(std::string(kRed) + "Contour 0,0 10,0 10,10 fill0=1\n", "bounds=0,0,10,20");
    ASSERT_NE(shape, nullptr);
    NOX::GMatrix2D moved;
    moved.m[3][0] = 100.0f;
    EXPECT_TRUE(shape->IsPointInside(moved, NOX::GVector2(110, 20)));
    EXPECT_TRUE(shape->IsPointInside(moved, NOX::GVector2(100, 0)));
    EXPECT_FALSE(shape->IsPointInside(moved, NOX::GVector2(110.01f, 5)));
    NOX::GMatrix2D flat;
    flat.m[0][0] = 0.0f;
    EXPECT_FALSE(shape->IsPointInside(flat, NOX::GVector2(0, 0)));
    NOX::GVector2 middle;
    shape->GetMiddlePoint(moved, &middle);
    EXPECT_EQ(middle.x, 105.0f);
    EXPECT_EQ(middle.y, 10.0f);
    // The records answer the ray before the shape is used; the strips after.
    NOX::GVector2 hit;
    EXPECT_TRUE(shape->Intersection(NOX::GMatrix2D(), NOX::GVector2(5, -5), NOX::GVector2(0, 1), &hit));
    EXPECT_EQ(hit.y, 0.0f);
    shape->Init();
    EXPECT_TRUE(shape->Intersection(NOX::GMatrix2D(), NOX::GVector2(-5, 5), NOX::GVector2(1, 0), &hit));
    EXPECT_FALSE(shape->Intersection(NOX::GMatrix2D(), NOX::GVector2(-5, 50), NOX::GVector2(1, 0), nullptr));
}

class ShapeDrawing : public ShapeMovieTest {
protected:
    ShapeDrawing() { withDevice = true; }
};

// The colour transform: channels wrap below 0 and saturate above 255, and an unchanged
// transform recomputes nothing.
TEST_F(ShapeDrawing, ColourTransformsAreCachedPerStrip) {
    CQW_ZFlashFile* movie = OpenMovie("header characters=4\nDefineShape id=1 bounds=0,0,10,10\n"
                                      "FillStyle solid color=100,200,10,255\nContour 0,0 10,0 10,10 fill0=1\nEndShape\n"
                                      "PlaceObject2 depth=1 id=1 cxform=256,256,256,256,-105,100,0,0\nShowFrame\n");
    ASSERT_NE(movie, nullptr);
    CQW_ZPlacedObj* obj = movie->GetDisplayList()->GetFirstObj();
    ASSERT_NE(obj, nullptr);
    CQW_ZShape* shape = static_cast<CQW_ZShape*>(obj->GetCharacter());
    ASSERT_TRUE(shape->IsInitialized());
    const CQW_ZSubPoly* sub = shape->GetPolygonSubPoly(0);
    ASSERT_NE(sub, nullptr);
    shape->Draw(obj);
    const NOX::GColor c = sub->GetTransformedColors()[0];
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{251, 255, 10, 255}));
    EXPECT_EQ(sub->GetRecolourCount(), 1u);
    shape->Draw(obj);
    EXPECT_EQ(sub->GetRecolourCount(), 1u);
    CQW_ZCXForm other = CQW_ZCXForm::Identity();
    other.sRedMult = 128;
    obj->SetCXForm(other);
    shape->Draw(obj);
    EXPECT_EQ(sub->GetRecolourCount(), 2u);
    EXPECT_EQ(sub->GetTransformedColors()[0].r, 50);
}

}  // namespace
