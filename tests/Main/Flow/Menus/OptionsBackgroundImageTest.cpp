// What the options screens show around their shapes, drawn on the lockstep clock over a
// copy of the sample disc that holds one-colour pictures "background" and "mask": the
// options page and the settings screens show the overlay picture over the background,
// the credits and video screens (under the background without the overlay) the
// background alone. The video screen draws nothing textured: its background picture is
// the only page bound each frame, after the film has loaded its own frame as a texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "GenericLib/QWHash.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Support/TempDir.h"
#include "tools/texwrite/GfxLibWriter.h"
#include "tools/texwrite/TextureArchiveWriter.h"

using namespace FlowTest;

namespace fs = std::filesystem;

namespace {

typedef CQW_GDController::CRamDriveCleaner CPlain;

const u8 kBackground[3] = {200, 60, 40};
const u8 kMask[3] = {30, 200, 90};

// A copy of the sample disc with the pictures "background" and "mask", each one texture
// of one colour over a whole 64 x 64 page.
class PicturedDisc {
public:
    PicturedDisc() {
        const fs::path from = RR_SAMPLE_DISC;
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path target = fs::path(m_dir.Path()) / it->path().lexically_relative(from);
            if (it->is_directory())
                fs::create_directories(target);
            else
                fs::copy_file(it->path(), target);
        }
        Put("background", kBackground);
        Put("mask", kMask);
    }
    std::string Path() const { return m_dir.Path(); }

private:
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(fs::path(m_dir.Path()) / "GfxPak" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << name;
    }
    void Put(const std::string& name, const u8 colour[3]) {
        TexWrite::Page page;
        page.name = name + "Page";
        page.width = page.height = 64;
        page.rgba.resize(64 * 64 * 4);
        for (size_t i = 0; i < page.rgba.size(); ++i) page.rgba[i] = i % 4 == 3 ? 255 : colour[i % 4];
        TexWrite::TextureArchiveFiles files;
        std::string error;
        ASSERT_TRUE(TexWrite::BuildTextureArchive({page}, files, error)) << error;
        Write(name + ".bin", files.image);
        Write(name + ".ptr", files.pointers);
        Write(name + ".res", files.resources);
        TexWrite::GfxLibrary library;
        library.resources.push_back({name + ".tga", false});
        library.pages.push_back({page.name, 0, 64, 64});
        library.textures.push_back({static_cast<s32>(QBID(name.c_str())), 0, 0, 64, 0, 64, false});
        std::string bytes;
        ASSERT_TRUE(TexWrite::BuildGfxLibrary(library, bytes, 3));
        Write(name + ".lib", bytes);
    }

    TestSupport::TempDir m_dir;
};

class OptionsBackgroundImage : public FlowRig {
protected:
    void SetUp() override {
        discDir = m_disc.Path();
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
    }
    // A game frame drawn over black and shown, the film moved on by the retrace.
    std::vector<u8> DrawnFlowFrame() {
        NOX::CRenderDevice* device = engine->GetRenderDevice();
        EXPECT_NE(device, nullptr);
        if (!device) return {};
        VIWaitForRetrace();
        FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
        Frame();
        if (film.poPlayer) film.poPlayer->Update();
        return FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), m_frameSettings, m_frameDir);
    }
    // The colour at stage points left and right of every options screen's shapes.
    std::vector<std::vector<u8>> Margins(const std::vector<u8>& picture) {
        std::vector<std::vector<u8>> pixels;
        for (float x : {20.0f, 620.0f}) {
            const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
            const int px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
            const int py = static_cast<int>((240.0f - (14.0f * ratio - 45.0f)) * ratio);
            pixels.push_back(PixelAt(picture, px, py));
        }
        return pixels;
    }
    // Posts the button and draws until the flow stands in the screen.
    std::vector<u8> Show(const char* button) {
        PostView(button);
        std::vector<u8> picture;
        for (int i = 0; i < 20; ++i) picture = DrawnFlowFrame();
        return picture;
    }

    TestSupport::SettingsScope m_frameSettings;
    TestSupport::TempDir m_frameDir;

private:
    PicturedDisc m_disc;
};

}  // namespace

TEST_F(OptionsBackgroundImage, TheOverlayShowsOverTheSettingsScreensNotOverCreditsOrVideo) {
    CPlain* home = Add<CPlain>("home");
    CFSMGroup* place = controller->GrpZOptions();
    ASSERT_NE(place, nullptr);
    place->SetName("Options");
    ASSERT_TRUE(controller->AddState(place));
    Go(home, "go", place);
    Start();

    const std::vector<u8> backgroundColour = ShownColour(kBackground[0], kBackground[1], kBackground[2]);
    const std::vector<u8> mask = ShownColour(kMask[0], kMask[1], kMask[2]);
    const struct {
        const char* button;
        const char* screen;
        bool masked;
    } steps[] = {
        {"go", "ZOptions", true},      {"BTN_credits", "ZCredits", false}, {"PCBTN_back", "ZOptions", true},
        {"BTN_audio", "ZAudio", true}, {"PCBTN_back", "ZOptions", true}, {"BTN_video", "ZVideo", false},
        {"PCBTN_back", "ZOptions", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.screen);
        const std::vector<u8> picture = Show(step.button);
        ASSERT_TRUE(Current() && Current()->GetId() == FSMID(step.screen));
        for (const std::vector<u8>& pixel : Margins(picture)) EXPECT_EQ(pixel, step.masked ? mask : backgroundColour);
    }
}
