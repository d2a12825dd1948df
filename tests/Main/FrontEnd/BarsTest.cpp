// Progress bars and sliders over a written movie: the bar's transform for its range,
// value, axis and start (and the image of a half-full bar), the bar that has no range
// to divide by, the slider's clamping, arrows and notches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/FrontEnd/CDUX_ZCBMouseFocused.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// The view of the bars' movie: one bar ("BAR_h") and three sliders: "NOTCHA_" between
// the arrows, exclusive; "notchb_" showing the notches below the value; "NOTCHC_"
// exclusive with shared notches. And one slider without any object.
struct BarWidgets {
    CDUX_ZOProgressBar* bar = nullptr;
    CDUX_ZOSlider* sliders[4] = {};
};
BarWidgets* g_widgets = nullptr;

class BarsView : public CDUX_ZView {
public:
    explicit BarsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        m_oWidgets.bar = NOX_NEW CDUX_ZOProgressBar("BAR_h");
        m_oWidgets.sliders[0] = NOX_NEW CDUX_ZOSlider(this, "BTN_inc", "BTN_dec", "NOTCHA_", true, false);
        m_oWidgets.sliders[1] = NOX_NEW CDUX_ZOSlider(this, nullptr, nullptr, "notchb_", false, false);
        m_oWidgets.sliders[2] = NOX_NEW CDUX_ZOSlider(this, nullptr, nullptr, "NOTCHC_", true, true);
        m_oWidgets.sliders[3] = NOX_NEW CDUX_ZOSlider(this, nullptr, nullptr, nullptr, true, true);
        g_widgets = &m_oWidgets;
    }
    ~BarsView() override {
        NOX::NOX_SAFE_DELETE(m_oWidgets.bar);
        for (CDUX_ZOSlider*& slider : m_oWidgets.sliders) NOX::NOX_SAFE_DELETE(slider);
        g_widgets = nullptr;
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        if (m_oWidgets.bar->SetCallbackObj(obj)) return true;
        for (CDUX_ZOSlider* slider : m_oWidgets.sliders)
            if (slider->SetCallBackObj(obj, name)) return true;
        return CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;

private:
    BarWidgets m_oWidgets;
};
CQW_ZView* BarsFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW BarsView(file); }

// The bar: a red 144 x 20 shape centred on the origin of its clip, the clip at the
// screen's middle. The notches and arrows: small grey squares.
std::string BarsMovie() {
    std::string movie = "header rate=30 characters=10\n"
                        "DefineShape id=1 bounds=-72,-10,72,10\nFillStyle solid color=255,0,0,255\n"
                        "Contour -72,-10 72,-10 72,10 -72,10 close fill0=1\nEndShape\n"
                        "DefineSprite id=2\n" +
                        Place(1, 1, "BAR_h") + "ShowFrame\nEndSprite\n" + Rect(3, 8, 8, "90,90,90,255") +
                        "DefineButton2 id=4\nRecord states=normal,focused,pressed,hit id=3 depth=1\nEndButton\n" +
                        Place(1, 2, "MC_bar", 320, 240) + Place(2, 4, "BTN_inc", 10, 10) + Place(3, 4, "BTN_dec", 30, 10);
    int depth = 10;
    for (const char* prefix : {"NOTCHA_", "NOTCHB_", "NOTCHC_"}) {
        for (int i = 0; i < 10; ++i) movie += Place(depth++, 3, prefix + std::to_string(i), 10 * i, 400);
        movie += Place(depth++, 3, std::string(prefix) + "30", 200, 400);
        movie += Place(depth++, 3, std::string(prefix) + "x", 210, 400);
    }
    return movie + "DoAction Stop\nShowFrame\n";
}

class Bars : public MenuAppTest {
protected:
    void SetUp() override {
        factory = &BarsFactory;
        withCareer = false;
        withDevice = true;
        Serve("Menu\\bars.vxf", Movie(BarsMovie()));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\bars.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(g_widgets, nullptr);
        bar = g_widgets->bar;
        ASSERT_NE(bar->GetCallbackObj(), nullptr);
    }
    // Output 0 to 1000, input 0 to 20, size 144.
    void SetBar(float value, bool vertical, float start = 0.0f) {
        bar->SetOutputRange(0.0f, 1000.0f);
        bar->SetInputRange(0.0f, 20.0f);
        bar->SetSize(144.0f);
        bar->SetVertical(vertical);
        bar->SetStart(start);
        bar->SetValue(value);
        bar->Update();
    }
    bool Shown(const char* name) {
        CQW_ZPlacedObj* o = Find(movie, name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->IsVisible() && o->IsEnabled();
    }
    // The red columns of a row through the bar (its clip stands at the middle) of a
    // frame drawn now.
    std::vector<int> RedColumns() {
        const std::vector<u8> frame = DrawnFrame(), red = ShownColour(255, 0, 0);
        std::vector<int> columns;
        for (int x = 0; x < 640; ++x)
            if (PixelAt(frame, x, 250) == red) columns.push_back(x);
        return columns;
    }
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZOProgressBar* bar = nullptr;
};

TEST_F(Bars, TransformFollowsValueAxisAndStart) {
    const struct {
        float value;
        bool vertical;
        float start;
        float scale, shift;
    } cases[] = {
        {10.0f, false, 0.0f, 0.5f, -36.0f},
        {10.0f, true, 0.0f, 0.5f, -36.0f},
        {20.0f, false, 0.0f, 1.0f, 0.0f},
        // Never flattened: the smallest output instead of 0.
        {0.0f, false, 0.0f, 0.00001f / 1000.0f, 72.0f * 0.00001f / 1000.0f - 72.0f},
        // Beginning at input 5: moved by a quarter of the size.
        {10.0f, false, 5.0f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SetBar(c.value, c.vertical, c.start);
        const NOX::GMatrix2D& m = bar->GetBarTransform();
        const int along = c.vertical ? 1 : 0, across = 1 - along;
        EXPECT_FLOAT_EQ(m.m[along][along], c.scale) << c.value << " " << c.vertical;
        EXPECT_FLOAT_EQ(m.m[across][across], 1.0f) << c.value << " " << c.vertical;
        EXPECT_NEAR(m.m[3][along], c.shift, 1e-4f) << c.value << " " << c.vertical;
        // The other axis keeps the object's own translation (0 inside its clip).
        EXPECT_FLOAT_EQ(m.m[3][across], 0.0f) << c.value << " " << c.vertical;
        EXPECT_FLOAT_EQ(m.m[0][1], 0.0f);
        EXPECT_FLOAT_EQ(m.m[1][0], 0.0f);
    }
}

TEST_F(Bars, HalfFullBarCoversItsLeftHalfExactly) {
    SetBar(10.0f, false);
    const std::vector<int> red = RedColumns();
    ASSERT_EQ(red.size(), 72u);
    EXPECT_EQ(red.front(), 320 - 72);
    EXPECT_EQ(red.back(), 319);
    // Drawing gave the object its own transform back.
    EXPECT_EQ(bar->GetCallbackObj()->GetTransform(), NOX::GMatrix2D());
}

TEST_F(Bars, BarWithoutRangeKeepsItsTransform) {
    // Bound before its owner set a range (-1 to -1): no division by the empty range.
    bar->Update();
    EXPECT_EQ(bar->GetBarTransform(), NOX::GMatrix2D());
    EXPECT_EQ(RedColumns().size(), 144u);
    // An output maximum of 0 keeps the last transform.
    SetBar(10.0f, false);
    const NOX::GMatrix2D half = bar->GetBarTransform();
    bar->SetOutputRange(0.0f, 0.0f);
    bar->SetValue(20.0f);
    bar->Update();
    EXPECT_EQ(bar->GetBarTransform(), half);
    EXPECT_EQ(RedColumns().size(), 72u);
}

TEST_F(Bars, SliderClampsIntoItsNotchesAndPressesTheArrowOfTheWay) {
    CDUX_ZOSlider* slider = g_widgets->sliders[0];
    const struct {
        int value, stored;
        bool changed;
        int arrow;  // pressed: 0 increase, 1 decrease, -1 none
    } steps[] = {{12, 9, true, 0}, {12, 9, false, -1}, {-3, 0, true, 1}, {4, 4, true, 0}, {9, 9, true, 0}};
    for (const auto& s : steps) {
        for (int i = 0; i < 2; ++i)
            dynamic_cast<CQW_ZNavigationObj*>(slider->GetArrow(i)->GetCallbackObj())->SetState(eBUTTON_NORMAL);
        EXPECT_EQ(slider->SetVal(s.value), s.changed) << s.value;
        EXPECT_EQ(slider->GetVal(), s.stored) << s.value;
        for (int i = 0; i < 2; ++i) {
            auto* arrow = dynamic_cast<CQW_ZNavigationObj*>(slider->GetArrow(i)->GetCallbackObj());
            EXPECT_EQ(arrow->GetState() == eBUTTON_PRESSED, i == s.arrow) << s.value << " arrow " << i;
            EXPECT_FALSE(arrow->CanHaveFocus());
        }
    }
    // Narrower limits: 20 notches over 0..99 (a range of 99.5), limits 10 and 50:
    // values from truncate(10 / 99.5 * 20) = 2 to truncate(50 / 99.5 * 20) = 10.
    slider->SetRange(0, 99, 10, 50, 20);
    slider->SetVal(0);
    EXPECT_EQ(slider->GetVal(), 2);
    slider->SetVal(100);
    EXPECT_EQ(slider->GetVal(), 10);
}

TEST_F(Bars, NotchesShowTheValueOrEverythingBelowIt) {
    g_widgets->sliders[0]->SetVal(3);
    g_widgets->sliders[1]->SetVal(3);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Shown(("NOTCHA_" + n).c_str()), i == 3) << i;
        // The prefix is compared without regard to case.
        EXPECT_EQ(Shown(("NOTCHB_" + n).c_str()), i < 3) << i;
    }
    // Shared notches are set once, when bound, with the value then (0), and keep no
    // interface.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "NOTCHC_" + std::to_string(i);
        EXPECT_EQ(Shown(name.c_str()), i == 0) << i;
        EXPECT_EQ(Find(movie, name.c_str())->GetCallbackInterface(), nullptr) << i;
    }
    EXPECT_EQ(g_widgets->sliders[2]->GetNotch(0), nullptr);
    // A disabled slider leaves its notches as they are.
    g_widgets->sliders[1]->SetEnabled(false);
    g_widgets->sliders[1]->SetVal(6);
    EXPECT_FALSE(Shown("NOTCHB_4"));
}

TEST_F(Bars, NotchesPastTheThirtyInterfacesBindNothing) {
    // "..._30" has no interface and "..._x" no number: neither is bound nor hidden.
    for (const char* name : {"NOTCHA_30", "NOTCHB_30", "NOTCHC_30", "NOTCHA_x", "NOTCHB_x"}) {
        EXPECT_EQ(Find(movie, name)->GetCallbackInterface(), nullptr) << name;
        EXPECT_TRUE(Shown(name)) << name;
    }
    // More than 30 notches: the value is shown on the thirty there are, no further.
    CDUX_ZOSlider* slider = g_widgets->sliders[1];
    slider->SetRange(0, 39, 0, 39, 40);
    EXPECT_TRUE(slider->SetVal(35));
    EXPECT_EQ(slider->GetVal(), 35);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Shown(("NOTCHB_" + std::to_string(i)).c_str())) << i;
    // A slider without objects keeps only its value.
    CDUX_ZOSlider* bare = g_widgets->sliders[3];
    EXPECT_FALSE(bare->HasGraphics());
    EXPECT_FALSE(bare->SetCallBackObj(Find(movie, "NOTCHA_30"), "NOTCHA_30"));
    EXPECT_TRUE(bare->SetVal(5));
}

}  // namespace
