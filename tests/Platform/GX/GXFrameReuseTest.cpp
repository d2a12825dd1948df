// Frames that repeat the kept one are copied from it (GXFrameReuse.h): each run of frames
// below is drawn with the keeping on and off, and every display copy (and every pixel
// read back in between) must come out the same byte for byte, while the frames that
// repeat the last one are the ones copied from it.
#include <cstring>
#include <vector>

#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

constexpr u32 kTexSide = 8;

// One frame: a magnified picture over the region but for a strip on the right, where the
// last copy's clear shows, a smaller one inside it, and a red square.
struct Frame {
    f32 squareX = 20;  // where the red square stands
    u8 seed = 1;       // the texels of the pictures
    u8 seedAfter = 0;  // else rewritten to these between the two pictures
    int buffer = 0;    // which of two buffers holds the texels
    bool peek = false;      // GXPeekARGB between the pictures
    bool scribble = false;  // a pixel written straight into the frame buffer before the copy
    GXColor clear = kClear;
};

struct FrameRun {
    const char* name;
    std::vector<Frame> frames;
    u64 kept;  // display copies written from a kept frame
};

// A frame as the default one but for one field.
template <typename T>
Frame With(T Frame::*field, T value) {
    Frame f;
    f.*field = value;
    return f;
}
Frame At(f32 squareX) { return With(&Frame::squareX, squareX); }
Frame Seeds(u8 seed, u8 after = 0) {
    Frame f = With(&Frame::seed, seed);
    f.seedAfter = after;
    return f;
}
const Frame kPlain;
const Frame kOtherBuffer = With(&Frame::buffer, 1);
const Frame kPeeking = With(&Frame::peek, true);
const Frame kScribbling = With(&Frame::scribble, true);
const Frame kBlueClear = With(&Frame::clear, kBlue);
const Frame kGreenClear = With(&Frame::clear, kGreen);

// The first copy only starts the keeping and the second frame is the first kept; a frame
// not kept is drawn as it comes, and one whose frame buffer was written outside the
// commands cannot be kept.
const FrameRun kRuns[] = {
    {"still", {kPlain, kPlain, kPlain, kPlain, kPlain}, 3},
    // The fifth repeats the pictures and then differs: those are drawn from what was kept.
    {"square moves", {At(0), At(10), At(10), At(10), At(30)}, 2},
    {"texels rewritten", {Seeds(1), Seeds(1), Seeds(1), Seeds(2), Seeds(2)}, 2},
    // The fifth frame's first picture repeats, its second does not: the first is drawn
    // over the texels it had then, which the program has overwritten since.
    {"texels rewritten between pictures", {Seeds(1, 2), Seeds(1, 2), Seeds(1, 2), Seeds(1, 2), Seeds(1, 3)}, 2},
    // The same texels in another buffer are the same picture.
    {"texels moved", {kPlain, kPlain, kPlain, kOtherBuffer, kOtherBuffer}, 3},
    // A read leaves the frame fit to keep once what was left undrawn is drawn.
    {"peek between pictures", {kPlain, kPlain, kPeeking, kPlain, kPlain}, 2},
    {"frame buffer written", {kPlain, kPlain, kScribbling, kPlain, kPlain}, 1},
    // A new clear colour: the copy differs, then the frames start from another frame buffer.
    {"clear colour changes", {kBlueClear, kBlueClear, kBlueClear, kGreenClear, kGreenClear, kGreenClear}, 2},
};

void PrintTo(const FrameRun& run, std::ostream* os) { *os << run.name; }

class GXFrameReuseRun : public GXScene, public ::testing::WithParamInterface<FrameRun> {
protected:
    void SetUp() override {
        m_wasOn = GXHost::FrameReuse();
        GXScene::SetUp();
    }
    void TearDown() override { GXHost::SetFrameReuse(m_wasOn); }

    static void Texels(std::vector<u8>& buffer, u8 seed) {
        for (u32 i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<u8>(i * 37 + seed * 101 + (i >> 2) * seed);
    }

    struct Output {
        std::vector<std::vector<u8>> copies;
        std::vector<u32> peeks;
        u64 kept = 0;
    };

    Output Draw(const std::vector<Frame>& frames, bool reuse) {
        GXHost::SetFrameReuse(reuse);
        GXScene::SetUp();
        const u64 keptBefore = GXHost::CopiesKept();
        GXSetDispCopySrc(0, 0, kSize, kSize);
        GXSetDispCopyDst(kSize, kSize);
        std::vector<u8> buffers[2] = {std::vector<u8>(kTexSide * kTexSide * 4), std::vector<u8>(kTexSide * kTexSide * 4)};
        const u32 stride = Host::XfbStride(kSize);
        Output out;
        for (const Frame& f : frames) {
            std::vector<u8>& texels = buffers[f.buffer];
            Texels(texels, f.seed);
            GXTexObj obj;
            GXInitTexObj(&obj, texels.data(), kTexSide, kTexSide, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            PassTexture();
            Rect(0, 0, kSize - 8, kSize, -0.5f, kWhite, true);
            if (f.seedAfter) Texels(texels, f.seedAfter);
            if (f.peek) {
                u32 v = 0;
                GXPeekARGB(9, 9, &v);
                out.peeks.push_back(v);
            }
            Rect(8, 8, 40, 40, -0.5f, kWhite, true, 0.1f, 0.2f, 0.9f, 0.7f);
            PassVertexColor();
            Rect(f.squareX, 20, f.squareX + 10, 30, -0.5f, kRed);
            if (f.scribble) GXImpl::GXFrameBuffer::Color()[5 * GXImpl::GXFrameBuffer::kWidth + 5] = 0xFF00FF00u;
            GXSetCopyClear(f.clear, 0xFFFFFF);
            std::vector<u8> xfb(stride * kSize, 0xAB);
            GXCopyDisp(xfb.data(), GX_TRUE);
            out.copies.push_back(xfb);
        }
        // What the last copy's clear left.
        for (u32 y = 0; y < kSize; y += 7)
            for (u32 x = 0; x < kSize; x += 7) {
                const GXColor c = Pixel(x, y);
                out.peeks.push_back(static_cast<u32>(c.r) | c.g << 8 | c.b << 16 | static_cast<u32>(c.a) << 24);
            }
        out.kept = GXHost::CopiesKept() - keptBefore;
        return out;
    }

private:
    bool m_wasOn = true;
};

TEST_P(GXFrameReuseRun, CopiesAsIfEveryFrameWereDrawn) {
    const FrameRun& run = GetParam();
    const Output drawn = Draw(run.frames, false);
    const Output kept = Draw(run.frames, true);
    EXPECT_EQ(drawn.kept, 0u);
    EXPECT_EQ(kept.kept, run.kept);
    ASSERT_EQ(kept.copies.size(), drawn.copies.size());
    for (size_t i = 0; i < drawn.copies.size(); ++i) EXPECT_TRUE(kept.copies[i] == drawn.copies[i]) << "frame " << i + 1;
    EXPECT_EQ(kept.peeks, drawn.peeks);
}

INSTANTIATE_TEST_SUITE_P(Frames, GXFrameReuseRun, ::testing::ValuesIn(kRuns), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

}  // namespace

namespace {

// A display list that draws two squares in the colour of register 0, set anew before each:
// the second square's colour changes only inside the list, between the two primitives.
class GXFrameReuseList : public GXScene {
protected:
    void SetUp() override {
        m_wasOn = GXHost::FrameReuse();
        GXScene::SetUp();
    }
    void TearDown() override { GXHost::SetFrameReuse(m_wasOn); }

    std::vector<u8> Record(GXColor second) {
        std::vector<u8> list(4096);
        GXBeginDisplayList(list.data(), static_cast<u32>(list.size()));
        GXSetTevColor(GX_TEVREG0, kRed);
        Rect(4, 4, 30, 30, -0.5f, kWhite);
        GXSetTevColor(GX_TEVREG0, second);
        Rect(34, 34, 60, 60, -0.5f, kWhite);
        list.resize(GXEndDisplayList());
        return list;
    }

    std::vector<std::vector<u8>> Draw(bool reuse) {
        GXHost::SetFrameReuse(reuse);
        GXScene::SetUp();
        // The stage gives register 0's colour.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetDispCopySrc(0, 0, kSize, kSize);
        GXSetDispCopyDst(kSize, kSize);
        const std::vector<u8> lists[2] = {Record(kBlue), Record(kGreen)};
        std::vector<std::vector<u8>> copies;
        for (int list : {0, 0, 0, 1, 1}) {
            GXCallDisplayList(lists[list].data(), static_cast<u32>(lists[list].size()));
            std::vector<u8> xfb(Host::XfbStride(kSize) * kSize, 0);
            GXCopyDisp(xfb.data(), GX_TRUE);
            copies.push_back(xfb);
        }
        return copies;
    }

private:
    bool m_wasOn = true;
};

TEST_F(GXFrameReuseList, SeesAStateChangedInsideADisplayList) {
    const u64 before = GXHost::CopiesKept();
    const std::vector<std::vector<u8>> kept = Draw(true);
    EXPECT_EQ(GXHost::CopiesKept() - before, 2u);  // the third frame and the fifth
    const std::vector<std::vector<u8>> drawn = Draw(false);
    ASSERT_EQ(kept.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(kept[i] == drawn[i]) << "frame " << i + 1;
    EXPECT_FALSE(drawn[2] == drawn[3]);
}

}  // namespace

namespace {

// A line of text: glyphs from one page of a font, each its own GXBegin, the page's cells
// magnified by 1.5 and filtered, the even glyphs from the page's first band of rows and
// the odd ones from rows 16 to 23 (glyph g from columns 8 g to 8 g + 7). Frames 4 and 5 change one texel of the page: before the
// frame, or between the first glyph and the second. Where no glyph reads the texel, every
// frame repeats the first and is kept; where one does, frame 4 is new.
constexpr u32 kPageWidth = 32, kPageHeight = 64, kCell = 8;

struct GlyphRun {
    const char* name;
    u32 row, column;     // of the texel changed
    bool betweenGlyphs;  // changed after the first glyph is drawn, else before the frame
    u64 kept;
};

const GlyphRun kGlyphRuns[] = {
    {"far below every glyph", 48, 3, false, 3},
    {"inside the first glyph", 2, 3, false, 2},
    // The bottom pixels of the first band's glyphs sample row 8 through the filter.
    {"in the row the filter reaches below a glyph", 8, 3, false, 2},
    {"between the bands, read by neither", 12, 3, false, 3},
    // The first glyph's rows were compared; the second glyph's must be too.
    {"between glyphs, in the second glyph", 20, kCell + 3, true, 2},
    // Beside the second glyph's cell, in its rows, where the filter does not reach.
    {"in the second glyph's rows, under no glyph", 20, 3, false, 3},
};

void PrintTo(const GlyphRun& run, std::ostream* os) { *os << run.name; }

class GXFrameReuseGlyphs : public GXScene, public ::testing::WithParamInterface<GlyphRun> {
protected:
    void SetUp() override {
        m_wasOn = GXHost::FrameReuse();
        GXScene::SetUp();
    }
    void TearDown() override { GXHost::SetFrameReuse(m_wasOn); }

    struct Output {
        std::vector<std::vector<u8>> copies;
        u64 kept = 0;
    };

    Output Draw(const GlyphRun& run, bool reuse) {
        GXHost::SetFrameReuse(reuse);
        GXScene::SetUp();
        const u64 keptBefore = GXHost::CopiesKept();
        GXSetDispCopySrc(0, 0, kSize, kSize);
        GXSetDispCopyDst(kSize, kSize);
        std::vector<u8> page(kPageWidth * kPageHeight * 4);
        Output out;
        for (int frame = 1; frame <= 5; ++frame) {
            for (u32 i = 0; i < page.size(); ++i) page[i] = static_cast<u8>(i * 37 + (i >> 7) * 11);
            const auto change = [&] { page[(run.row * kPageWidth + run.column) * 4] ^= 0x5A; };
            if (frame >= 4 && !run.betweenGlyphs) change();
            GXTexObj obj;
            GXInitTexObj(&obj, page.data(), kPageWidth, kPageHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            PassTexture();
            for (u32 g = 0; g < 4; ++g) {
                const f32 x = 2.0f + 15.0f * static_cast<f32>(g), side = 1.5f * kCell;
                const f32 s0 = static_cast<f32>(g * kCell) / kPageWidth;
                const f32 t0 = static_cast<f32>((g % 2) * 16) / kPageHeight;
                Rect(x, 20, x + side, 20 + side, -0.5f, kWhite, true, s0, t0, s0 + static_cast<f32>(kCell) / kPageWidth,
                     t0 + static_cast<f32>(kCell) / kPageHeight);
                if (g == 0 && frame >= 4 && run.betweenGlyphs) change();
            }
            std::vector<u8> xfb(Host::XfbStride(kSize) * kSize, 0xAB);
            GXCopyDisp(xfb.data(), GX_TRUE);
            out.copies.push_back(xfb);
        }
        out.kept = GXHost::CopiesKept() - keptBefore;
        return out;
    }

private:
    bool m_wasOn = true;
};

TEST_P(GXFrameReuseGlyphs, ComparesOnlyTheRowsAGlyphReads) {
    const GlyphRun& run = GetParam();
    const Output drawn = Draw(run, false);
    const Output kept = Draw(run, true);
    EXPECT_EQ(kept.kept, run.kept);
    ASSERT_EQ(kept.copies.size(), drawn.copies.size());
    for (size_t i = 0; i < drawn.copies.size(); ++i) EXPECT_TRUE(kept.copies[i] == drawn.copies[i]) << "frame " << i + 1;
    // A texel a glyph reads shows.
    if (run.kept == 2) {
        EXPECT_FALSE(drawn.copies[2] == drawn.copies[3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GXFrameReuseGlyphs, ::testing::ValuesIn(kGlyphRuns), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ' || c == ',' || c == '\'') c = '_';
    return name;
});

}  // namespace

namespace {

// A menu's showroom in small: a backdrop picture over a wide region, a texture copy of it
// (no clear), lit scenery, a car that moves every frame, a texture copy that clears, the
// first copy drawn back, the scenery and the car again, the display copy. Frames repeat
// the kept one up to the car: the frame buffer is put back there instead of drawing what
// came before. A moved camera, a changed picture or a changed light must make a frame
// depart earlier, and every copy (display and texture) must come out as drawn.
constexpr u32 kWide = 320;
constexpr u32 kPicture = 16;

struct ShowroomFrame {
    f32 carX;
    f32 cameraX = 0.0f;
    u8 seed = 1;
    GXColor light = kWhite;
};

struct ShowroomRun {
    const char* name;
    std::vector<ShowroomFrame> frames;
    u64 restored;  // frame buffers put back: where the frame departed, found by the count
};

std::vector<ShowroomFrame> Turning(int count) {
    std::vector<ShowroomFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back({40.0f + 10.0f * static_cast<f32>(i)});
    return frames;
}

template <typename T>
std::vector<ShowroomFrame> TurningWith(T ShowroomFrame::*field, T value, int from) {
    std::vector<ShowroomFrame> frames = Turning(6);
    for (size_t i = static_cast<size_t>(from); i < frames.size(); ++i) frames[i].*field = value;
    return frames;
}

// The first frame only starts the keeping, the second is recorded, the third saves the
// frame buffer at both points (the first copy, the car); from the fourth on each puts it
// back twice. The fifth changes something from then on: departing at the scenery, it puts
// back only the first, and the sixth saves the second anew; departing at the picture, it
// puts back nothing, and the sixth saves both anew.
const ShowroomRun kShowroomRuns[] = {
    {"car turns", Turning(6), 6},
    {"camera moves", TurningWith(&ShowroomFrame::cameraX, 6.0f, 4), 4},
    {"picture changes", TurningWith(&ShowroomFrame::seed, u8{2}, 4), 2},
    {"light changes", TurningWith(&ShowroomFrame::light, GXColor{255, 128, 64, 255}, 4), 4},
};

void PrintTo(const ShowroomRun& run, std::ostream* os) { *os << run.name; }

class GXFrameReuseParts : public GXScene, public ::testing::WithParamInterface<ShowroomRun> {
protected:
    void SetUp() override {
        m_wasOn = GXHost::FrameReuse();
        m_partsWereOn = GXHost::FramePartsReuse();
        GXScene::SetUp();
    }
    void TearDown() override {
        GXHost::SetFramePartsReuse(m_partsWereOn);
        GXHost::SetFrameReuse(m_wasOn);
    }

    struct Output {
        std::vector<std::vector<u8>> copies;  // display copies and texture copies, in turn
        std::vector<u32> peeks;
        u64 restored = 0;
    };

    static void Picture(std::vector<u8>& texels, u8 seed) {
        for (u32 i = 0; i < texels.size(); ++i) texels[i] = static_cast<u8>(i * 29 + seed * 83 + (i >> 3) * seed);
    }

    static void Texture(void* texels, u32 side, GXTexMapID map) {
        GXTexObj obj;
        GXInitTexObj(&obj, texels, static_cast<u16>(side), static_cast<u16>(side), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                     GX_FALSE);
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }

    static void CopyRegion(std::vector<u8>& into, bool clear) {
        GXSetTexCopySrc(0, 0, kWide, kWide);
        GXSetTexCopyDst(kWide, kWide, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(into.data(), clear ? GX_TRUE : GX_FALSE);
    }

    // A quad of the region lit by light 0 (its colour light), seen from cameraX across.
    static void Scenery(f32 cameraX, GXColor light) {
        Mtx m;
        C_MTXTrans(m, -cameraX, 0.0f, 0.0f);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXLoadNrmMtxImm(m, GX_PNMTX0);
        GXLightObj lamp;
        GXInitLightColor(&lamp, light);
        GXInitLightPos(&lamp, 160.0f, 160.0f, 50.0f);
        GXInitLightDir(&lamp, 0.0f, 0.0f, -1.0f);
        GXInitLightSpot(&lamp, 0.0f, GX_SP_OFF);
        GXInitLightAttnK(&lamp, 1.0f, 0.0f, 0.0f);
        GXLoadLightObjImm(&lamp, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, 255});
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
        GXSetNumChans(1);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        const f32 corners[4][2] = {{0, 10}, {320, 10}, {320, 310}, {0, 310}};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& c : corners) {
            GXPosition3f32(c[0], c[1], -0.5f);
            GXNormal3f32(0.0f, 0.0f, 1.0f);
            GXColor4u8(200, 180, 160, 255);
        }
        GXEnd();
        Mtx identity;
        C_MTXIdentity(identity);
        GXLoadPosMtxImm(identity, GX_PNMTX0);
        GXLoadNrmMtxImm(identity, GX_PNMTX0);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    }

    void Car(f32 x) {
        PassVertexColor();
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        Rect(x, 100, x + 40, 140, -0.3f, kRed);
    }

    Output Draw(const std::vector<ShowroomFrame>& frames, bool reuse) {
        GXHost::SetFrameReuse(reuse);
        GXHost::SetFramePartsReuse(true);
        GXScene::SetUp();
        GXSetViewport(0, 0, kWide, kWide, 0, 1);
        GXSetScissor(0, 0, kWide, kWide);
        SetPixelCamera(kWide, kWide);
        GXSetDispCopySrc(0, 0, kWide, kWide);
        GXSetDispCopyDst(kWide, kWide);
        const u64 before = GXHost::FramePartsRestored();
        const size_t copyBytes = GXGetTexBufferSize(kWide, kWide, GX_TF_RGBA8, GX_FALSE, 0);
        std::vector<u8> picture(kPicture * kPicture * 4), back(copyBytes), blended(copyBytes);
        Output out;
        for (const ShowroomFrame& f : frames) {
            Picture(picture, f.seed);
            Texture(picture.data(), kPicture, GX_TEXMAP0);
            PassTexture();
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            Rect(0, 0, kWide, kWide, -0.9f, kWhite, true);
            CopyRegion(back, false);
            Scenery(f.cameraX, f.light);
            Car(f.carX);
            GXSetCopyClear(kClear, 0xFFFFFF);
            CopyRegion(blended, true);
            Texture(back.data(), kWide, GX_TEXMAP0);
            PassTexture();
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            Rect(0, 0, kWide, kWide, -0.9f, kWhite, true);
            Scenery(f.cameraX, f.light);
            Car(f.carX);
            std::vector<u8> xfb(Host::XfbStride(kWide) * kWide, 0xAB);
            GXCopyDisp(xfb.data(), GX_TRUE);
            out.copies.push_back(xfb);
            out.copies.push_back(back);
            out.copies.push_back(blended);
        }
        for (u32 y = 0; y < kWide; y += 13)
            for (u32 x = 0; x < kWide; x += 13) {
                const GXColor c = Pixel(x, y);
                out.peeks.push_back(static_cast<u32>(c.r) | c.g << 8 | c.b << 16 | static_cast<u32>(c.a) << 24);
            }
        out.restored = GXHost::FramePartsRestored() - before;
        return out;
    }

private:
    bool m_wasOn = true, m_partsWereOn = true;
};

TEST_P(GXFrameReuseParts, CopiesAsIfEveryFrameWereDrawn) {
    const ShowroomRun& run = GetParam();
    const Output drawn = Draw(run.frames, false);
    const Output kept = Draw(run.frames, true);
    EXPECT_EQ(drawn.restored, 0u);
    EXPECT_EQ(kept.restored, run.restored);
    ASSERT_EQ(kept.copies.size(), drawn.copies.size());
    for (size_t i = 0; i < drawn.copies.size(); ++i)
        EXPECT_TRUE(kept.copies[i] == drawn.copies[i]) << "frame " << i / 3 + 1 << ", copy " << i % 3;
    EXPECT_EQ(kept.peeks, drawn.peeks);
    // The car moves: no frame repeats the last.
    EXPECT_FALSE(drawn.copies[9] == drawn.copies[12]);

}

INSTANTIATE_TEST_SUITE_P(Frames, GXFrameReuseParts, ::testing::ValuesIn(kShowroomRuns), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

}  // namespace
