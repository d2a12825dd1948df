// The menu player with pads: the sample disc's "QUIB_MENU_SCRIPT" map loaded for four
// remotes (remote 0 plugged in, the others not), the controllers fed by input scripts on
// the lockstep clock, and movies of buttons written by the project's writer.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tools/vxfwrite/VxfBody.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

namespace QuibTest {

// Input script lines for the next retrace, loaded as the script.
inline void LoadNextFrameScript(const std::string& lines) {
    const std::string frame = std::to_string(Host::RetraceCount() + 1) + " ";
    std::string text;
    size_t at = 0;
    while (at < lines.size()) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        text += frame + lines.substr(at, end - at) + "\n";
        at = end + 1;
    }
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText(text, error)) << error;
}

inline std::string SampleDiscFile(const char* name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A rectangle shape, filled with one grey.
inline std::string Rect(int id, int left, int top, int right, int bottom, int grey) {
    const std::string g = std::to_string(grey);
    const std::string l = std::to_string(left), t = std::to_string(top), r = std::to_string(right),
                      b = std::to_string(bottom);
    return "DefineShape id=" + std::to_string(id) + " bounds=" + l + "," + t + "," + r + "," + b +
           "\nFillStyle solid color=" + g + "," + g + "," + g + ",255\nContour " + l + "," + t + " " + r + "," + t + " " +
           r + "," + b + " " + l + "," + b + " close fill0=1\nEndShape\n";
}

// A DefineEditText body: id, bounds, flags, then the font name and height when given,
// and the variable name.
inline std::string EditText(int id, int left, int top, int right, int bottom, const char* font) {
    Vxf::Body b;
    b.U16(static_cast<uint16_t>(id));
    for (int v : {left, top, right, bottom}) b.U32(static_cast<uint32_t>(v));
    b.U16(font ? 0x100 : 0);
    if (font) {
        b.String(font);
        b.U16(240);
    }
    b.String("var");
    std::string hex;
    for (unsigned char c : b.Data()) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return "tag 37 " + hex + "\n";
}

// Shapes 1 (normal), 2 (focused) and 3 (pressed) of 100 by 40 units, and button 10 that
// shows them by state (the normal one is its hit area).
inline std::string ButtonDefinitions() {
    return Rect(1, 0, 0, 100, 40, 80) + Rect(2, 0, 0, 100, 40, 160) + Rect(3, 0, 0, 100, 40, 240) +
           "DefineButton2 id=10\n"
           "Record states=normal,hit id=1 depth=1\n"
           "Record states=focused id=2 depth=1\n"
           "Record states=pressed id=3 depth=1\n"
           "EndButton\n";
}

// A placement of button 10 at (x, y) with a name.
inline std::string PlaceButton(int depth, int x, int y, const std::string& name) {
    return "PlaceObject2 depth=" + std::to_string(depth) + " id=10 matrix=1,1,0,0," + std::to_string(x) + "," +
           std::to_string(y) + " name=" + name + "\n";
}

// The player options of a test: XML read as text, everything loaded freed at the end
// and the pointer times put back.
class OptionsScope {
public:
    OptionsScope()
        : m_xmlOptions(CQW_XmlMng::s_oMe.GetOptions()), m_fadeIn(CQW_ZPlayerCfg::s_fMouseFadeInTime),
          m_fadeOut(CQW_ZPlayerCfg::s_fMouseFadeOutTime), m_standby(CQW_ZPlayerCfg::s_fMouseStandbyTime) {
        CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    ~OptionsScope() {
        CQW_ZPlayerCfg::UnloadOptions();
        CQW_XmlMng::s_oMe.SetOptions(m_xmlOptions);
        CQW_ZPlayerCfg::s_fMouseFadeInTime = m_fadeIn;
        CQW_ZPlayerCfg::s_fMouseFadeOutTime = m_fadeOut;
        CQW_ZPlayerCfg::s_fMouseStandbyTime = m_standby;
    }
    OptionsScope(const OptionsScope&) = delete;
    OptionsScope& operator=(const OptionsScope&) = delete;

private:
    uint32_t m_xmlOptions;
    float m_fadeIn, m_fadeOut, m_standby;
};

class PadPlayerTest : public PlayerTest {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
        KPADInit();
        PADInit();
        PlayerTest::SetUp();
        disc.Put("Data\\QuibMenuScript.tml", SampleDiscFile("QuibMenuScript.tml"));
        input = engine->GetInputManager();
        for (int pad = 0; pad < 4; ++pad)
            ASSERT_TRUE(input->LoadActionMap("Data\\QuibMenuScript.tml", nullptr, pad, pad));
        ReadControllers();
        for (int pad = 0; pad < 4; ++pad) player->GetInputMng().ResetInput(pad);
        savedNotification = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
    }
    void TearDown() override {
        PlayerTest::TearDown();
        Host::InputFeed::Reset();
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = savedNotification;
    }

    // Script lines for the next frame.
    void Next(const std::string& lines) { LoadNextFrameScript(lines); }
    // One retrace and the engine's input frame.
    void ReadControllers() {
        Host::StepRetrace();
        input->Update();
    }
    // Frames of the game: controllers, then the player.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ReadControllers();
            player->Frame(kDt);
        }
    }
    // One frame with these buttons held on remote 0, then one with none.
    void Press(const std::string& buttons) {
        Next("remote0 hold " + buttons);
        Step();
        Next("remote0 hold none");
        Step();
    }
    CQW_ZNavigationObj* Named(CQW_ZFlashFile* movie, const char* name) const {
        for (CQW_ZNavigationObj* o = movie->GetNavigationMng()->GetFirstObj(); o; o = o->GetNextNav())
            if (std::string(o->GetName()) == name) return o;
        return nullptr;
    }
    std::string FocusName(CQW_ZFlashFile* movie) const {
        CQW_ZNavigationObj* f = movie->GetNavigationMng()->GetFocus();
        return f ? f->GetName() : "(none)";
    }

    static constexpr float kDt = 1.0f / 60.0f;
    TestSupport::SettingsScope m_settings;
    NOX::CInputManager* input = nullptr;
    u8 savedNotification = 0;
};

}  // namespace QuibTest
