// The display widgets: the list walker's window and cursor, the label switch over a
// written movie, the picture widget swapping the texture of a shape (drawn).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "GenericLib/QWHash.h"
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tests/Support/TempDir.h"
#include "tools/texwrite/GfxLibWriter.h"
#include "tools/texwrite/TextureArchiveWriter.h"

using namespace MenuTest;

namespace {

// Items that tell their index.
std::vector<int> g_items(32);
// Only the address matters: the walker is handed a pointer into g_items and the stored value is
// never read. i must stay below 32, the size of the vector.
void* Item(int i) { return &g_items[static_cast<size_t>(i)]; }
// The distance from the start of g_items is the index. Null gives -1, the same number the walker
// writes for a row without an item. Any other pointer must point into g_items.
int IndexOf(void* item) { return item ? static_cast<int>(static_cast<int*>(item) - g_items.data()) : -1; }

// The items are passed as not owned (false), since they belong to g_items. A failed ASSERT_TRUE
// leaves only this helper, so the calling test would go on with a shorter list.
void Fill(CQW_ZListWalker& walker, int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(walker.Append(Item(i), false));
}

TEST(ListWalker, WrappingWindowAroundTheCurrentItem) {
    CQW_ZListWalker walker(13, true, 50);
    Fill(walker, 20);
    ASSERT_TRUE(walker.SetRowPtr(0));
    EXPECT_EQ(walker.GetSelectedRow(), 6);
    // The row's item is current + offset - selected row, wrapped by the count. With current 0 and
    // selected row 6 of 20 items, offset 0 gives -6, which is 14, offset 5 gives -1, which is 19,
    // and offset 12 gives 6.
    const struct {
        int offset, index;
    } rows[] = {{0, 14}, {6, 0}, {12, 6}, {5, 19}, {7, 1}};
    for (const auto& r : rows) {
        // -2 is neither an item's index nor the -1 of an absent row, so an index left unwritten
        // would show.
        int index = -2;
        EXPECT_EQ(IndexOf(walker.GetRowPtr(r.offset, &index)), r.index) << r.offset;
        EXPECT_EQ(index, r.index) << r.offset;
    }
    // Three items in 13 rows: |(1 - 6) + 3| mod 3.
    CQW_ZListWalker few(13, true, 50);
    Fill(few, 3);
    few.SetRowPtr(0);
    // A true modulo of -5 by 3 would give 1. The 2 expected here holds the walker to adding the
    // count once and then taking the absolute value. The index pointer may be null.
    EXPECT_EQ(IndexOf(few.GetRowPtr(1, nullptr)), 2);
    // Wrapping from either end.
    EXPECT_TRUE(walker.SetRowPtr(-1));
    EXPECT_EQ(walker.GetCurrent(), 19);
    EXPECT_TRUE(walker.SetRowPtr(20));
    EXPECT_EQ(walker.GetCurrent(), 0);
}

TEST(ListWalker, WithoutWrapTheCursorStopsAndRowsOutsideAreNone) {
    CQW_ZListWalker walker(13, false, 50);
    Fill(walker, 5);
    // 7 is past the last item, so the cursor stops at 4. The result is true because the cursor
    // moved there from 0.
    EXPECT_TRUE(walker.SetRowPtr(7));
    EXPECT_EQ(walker.GetCurrent(), 4);
    // The result tells whether the cursor moved: asking for 4 while on 4 gives false, and so does
    // 9, which is cut to 4 again.
    EXPECT_FALSE(walker.SetRowPtr(4));
    EXPECT_FALSE(walker.SetRowPtr(9));
    EXPECT_TRUE(walker.SetRowPtr(-3));
    EXPECT_EQ(walker.GetCurrent(), 0);
    int index = 0;
    // Offset 20 is row 14 of a list of 5 (current 0, selected row 6).
    EXPECT_EQ(walker.GetRowPtr(20, &index), nullptr);
    EXPECT_EQ(index, -1);
    // Offset 0 is row 0 + 0 - 6 = -6, before the start of the list, which counts as no row when
    // there is no wrapping.
    EXPECT_EQ(walker.GetRowPtr(0, &index), nullptr);
    EXPECT_EQ(index, -1);
    walker.SetRowPtr(3);
    // kCurrentItem is no offset in the window: it gives the item under the cursor, here 3, without
    // the shift by the selected row.
    EXPECT_EQ(IndexOf(walker.GetRowPtr(CQW_ZListWalker::kCurrentItem, &index)), 3);
    EXPECT_EQ(index, 3);
}

TEST(ListWalker, AnEmptyListGivesNoRowAndKeepsItsCursor) {
    // With a count of 0 there is no valid remainder to wrap by and no last item to stop at (count
    // - 1 is -1), so both modes must handle the empty list apart.
    for (bool wrap : {true, false}) {
        CQW_ZListWalker walker(13, wrap, 10);
        walker.SetRowPtr(5);
        EXPECT_EQ(walker.GetCurrent(), 0) << wrap;
        walker.SetRowPtr(-1);
        EXPECT_EQ(walker.GetCurrent(), 0) << wrap;
        int index = 0;
        // The first, the selected and the last of the 13 rows, then the cursor's own item.
        for (int offset : {0, 6, 12, CQW_ZListWalker::kCurrentItem}) {
            EXPECT_EQ(walker.GetRowPtr(offset, &index), nullptr) << wrap << " " << offset;
            EXPECT_EQ(index, -1) << wrap << " " << offset;
        }
    }
}

TEST(ListWalker, RefusesItemsPastItsCapacityAndFreesTheOwnedOnes) {
    CQW_ZListWalker walker(1, true, 2);
    char* owned = NOX::NoxNewA<char>(16, __FILE__, __LINE__, __func__, 8);
    EXPECT_TRUE(walker.Append(owned, true));
    EXPECT_TRUE(walker.Append(Item(0), false));
    // The capacity is 2, so the third item is refused and the count stays. The refused item
    // belongs to g_items, so nothing is left to free.
    EXPECT_FALSE(walker.Append(Item(1), false));
    EXPECT_EQ(walker.GetCount(), 2);
    // The destructor frees the owned array (the address sanitizer reports a leak else).
}

// A view with one label switch over "BTN_prev", "BTN_next" and "TXT_value".
CDUX_ZOLabelSwitch* g_switch = nullptr;
// Run from the view's constructor, so it must be set before the movie is loaded.
std::function<void(CDUX_ZOLabelSwitch*)> g_configure;

class SwitchView : public CDUX_ZView {
public:
    // The switch is made and configured here because RegisterObj can reach this class only once
    // the constructor is done, and it uses m_poSwitch without a null check.
    explicit SwitchView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        m_poSwitch = NOX_NEW CDUX_ZOLabelSwitch(this, "BTN_prev", "BTN_next", "TXT_value");
        g_switch = m_poSwitch;
        if (g_configure) g_configure(m_poSwitch);
    }
    ~SwitchView() override {
        NOX::NOX_SAFE_DELETE(m_poSwitch);
        // Cleared so that the null check in Open cannot pass on the switch of an earlier test.
        g_switch = nullptr;
    }
    // The switch is offered each object first. One it takes by name does not go on to the base
    // class, the others do.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        return m_poSwitch->SetCallBackObj(obj, name) || CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;

private:
    CDUX_ZOLabelSwitch* m_poSwitch;
};
CQW_ZView* SwitchFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW SwitchView(file); }

// One shape serves all four states, the hit area included, so the button's state can't be told
// from its picture, only from GetState.
std::string ArrowButton(int id, int shape) {
    return "DefineButton2 id=" + std::to_string(id) + "\nRecord states=normal,focused,pressed,hit id=" +
           std::to_string(shape) + " depth=1\nEndButton\n";
}

class LabelSwitch : public MenuAppTest {
protected:
    // Takes the place of SetUp, because each test needs its own configuration in place before the
    // rig starts and the movie creates the view.
    void Open(std::function<void(CDUX_ZOLabelSwitch*)> configure) {
        g_configure = std::move(configure);
        factory = &SwitchFactory;
        withCareer = false;
        // Both arrows are instances of button 3, which draws rectangle 2. "TXT_value" is the edit
        // text 1.
        Serve("Menu\\switch.vxf", Movie("header rate=30 characters=10\n" + EditText(1) + Rect(2, 20, 20, "90,90,90,255") +
                                        ArrowButton(3, 2) + Place(1, 3, "BTN_prev") + Place(2, 3, "BTN_next", 200) +
                                        Place(3, 1, "TXT_value", 40) + "DoAction Stop\nShowFrame\n"));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\switch.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(g_switch, nullptr);
    }
    // Left empty so that the rig does not start before Open has chosen the factory and served the
    // movie.
    void SetUp() override {}
    void TearDown() override {
        MenuAppTest::TearDown();
        // The function may refer to locals of a test body, as the one with the external buffer
        // does, so it must not be left for the next test.
        g_configure = nullptr;
    }
    // Reads the text from the movie's own field, so the tests see what reached the screen and not
    // what the switch holds.
    std::string Label() { return Shown(Find(movie, "TXT_value")->GetTextEntry(), player->GetTextMng()); }
    CQW_ZFlashFile* movie = nullptr;
};

TEST_F(LabelSwitch, ConfiguredBoundsAndTheLabelOfTheValue) {
    // Negative bounds and step stand for defaults: five entries give first 0, last 4 and step 1.
    // The value 2 picks the label.
    Open([](CDUX_ZOLabelSwitch* s) { s->Configure("TOUR_SEL", 5, 2, true, -2, -1, -1); });
    EXPECT_EQ(g_switch->GetFirst(), 0);
    EXPECT_EQ(g_switch->GetLast(), 4);
    EXPECT_EQ(g_switch->GetStep(), 1);
    EXPECT_TRUE(g_switch->IsWrapping());
    EXPECT_EQ(Label(), "Professional");
    g_switch->SetValue(3);
    g_switch->UpdateText();
    EXPECT_EQ(Label(), "Veteran");
    // Given bounds are kept.
    g_switch->Configure(nullptr, 5, 7, false, 2, 9, 3);
    EXPECT_EQ(g_switch->GetFirst(), 2);
    EXPECT_EQ(g_switch->GetLast(), 9);
    EXPECT_EQ(g_switch->GetStep(), 3);
    // Without a key the value is printed.
    EXPECT_EQ(Label(), "7");
}

TEST_F(LabelSwitch, ArrowsTakeNoFocusAndAreLitBesideTheFocus) {
    Open([](CDUX_ZOLabelSwitch* s) { s->Configure(nullptr, 3, 1, false, -1, -1, -1); });
    for (const char* arrow : {"BTN_prev", "BTN_next"}) {
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, arrow));
        ASSERT_NE(nav, nullptr);
        EXPECT_FALSE(nav->CanHaveFocus()) << arrow;
        // arrow[4] is the letter after "BTN_": 'p' for the previous arrow, interface 0, and 'n'
        // for the next, interface 1.
        EXPECT_EQ(nav->GetCallbackInterface(), g_switch->GetInterface(arrow[4] == 'p' ? 0 : 1));
        Step();
        EXPECT_EQ(nav->GetState(), eBUTTON_FOCUSED) << arrow;
    }
    EXPECT_EQ(Label(), "1");
}

TEST_F(LabelSwitch, ExternalBufferIsCutAndAlwaysTerminated) {
    // Twice the length told to the switch, so the upper four characters serve as guards against
    // writing too far.
    QWchar buffer[8];
    Open([&buffer](CDUX_ZOLabelSwitch* s) {
        for (QWchar& c : buffer) c = u'#';
        s->SetExternalBuffer(buffer, 4);
        s->Configure("TOUR_SEL", 4, 2, false, -1, -1, -1);
    });
    // "Professional" in a buffer of 4: three characters and the terminator; nothing
    // written past it.
    EXPECT_EQ(Narrow(buffer), "Pro");
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], u'#');
    // The movie shows the cut text too, so the label follows the buffer and not the full string.
    EXPECT_EQ(Label(), "Pro");
}

// The picture widget: "IMG_pic", a bitmap-filled square of texture "PIC_RED" of the
// movie's own library, whose page is red on its left half and blue on its right.
CDUX_ZOBitmap* g_bitmap = nullptr;
CQW_ZOBitmapInfo* g_pictures = nullptr;

class PictureView : public CDUX_ZView {
public:
    explicit PictureView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        m_poBitmap = NOX_NEW CDUX_ZOBitmap("IMG_pic");
        // The view owns this array. The widget only gets the pointer and the count, so the array
        // must live as long as the widget uses it.
        m_poPictures = NOX::NoxNewA<CQW_ZOBitmapInfo>(3, __FILE__, __LINE__, __func__, 8);
        m_poPictures[0].SetBitmap("PIC_RED", 0);
        m_poPictures[1].SetBitmap("PIC_BLUE", 1);
        m_poPictures[2].SetBitmap("PIC_NONE", 2);
        m_poBitmap->SetItems(m_poPictures, 3);
        g_bitmap = m_poBitmap;
        g_pictures = m_poPictures;
    }
    ~PictureView() override {
        // The widget goes before the array it was given, so it never holds a pointer to freed
        // items.
        NOX::NOX_SAFE_DELETE(m_poBitmap);
        NOX::NOX_SAFE_DELETE_A(m_poPictures);
        g_bitmap = nullptr;
        g_pictures = nullptr;
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        // No name is passed on: the widget got "IMG_pic" in its constructor and decides from the
        // object alone.
        return m_poBitmap->SetCallbackObj(obj) || CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;

private:
    CDUX_ZOBitmap* m_poBitmap;
    CQW_ZOBitmapInfo* m_poPictures;
};
CQW_ZView* PictureFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW PictureView(file); }

// Texture archives are read in place from the disc, not through the file layer's RAM
// drive: this test's disc is a folder of its own with the sample disc's menu files the
// rig reads, the archive and the library.
class Picture : public MenuAppTest {
protected:
    void SetUp() override {
        withDevice = true;
        withCareer = false;
        factory = &PictureFactory;
        for (const char* name : {"Data/QuibMenuScript.tml", "Data/ZOptions.xml", "Menu/Text/Common.zti"}) {
            std::ifstream in(std::string(RR_SAMPLE_DISC) + "/" + name, std::ios::binary);
            disc.WriteFile(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
        discDir = disc.Path();
        TexWrite::Page page;
        page.name = "Pics";
        page.width = 32;
        page.height = 16;
        page.rgba.resize(32 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                // Four bytes a texel, row by row: x 16 on row 1 is texel 48, byte 192.
                u8* t = &page.rgba[static_cast<size_t>(y * 32 + x) * 4];
                t[0] = x < 16 ? 255 : 0, t[1] = 0, t[2] = x < 16 ? 0 : 255, t[3] = 255;
            }
        TexWrite::TextureArchiveFiles files;
        std::string error;
        ASSERT_TRUE(TexWrite::BuildTextureArchive({page}, files, error)) << error;
        disc.WriteFile("GfxPak/Pics.bin", files.image);
        disc.WriteFile("GfxPak/Pics.ptr", files.pointers);
        disc.WriteFile("GfxPak/Pics.res", files.resources);
        TexWrite::GfxLibrary library;
        library.resources.push_back({"Pics.tga", false});
        library.pages.push_back({"Pics", 0, 32, 16});
        // The library entry and the movie's DefineBits must carry the same hash of the name, or
        // the shape would not find its texture.
        red = static_cast<s32>(QBID("PIC_RED"));
        // Both textures share page 0 and its full height: red takes columns 0 to 16, blue 16 to
        // 32.
        library.textures.push_back({red, 0, 0, 16, 0, 16, false});
        library.textures.push_back({static_cast<s32>(QBID("PIC_BLUE")), 0, 16, 32, 0, 16, false});
        std::string lib;
        ASSERT_TRUE(TexWrite::BuildGfxLibrary(library, lib, 3));
        disc.WriteFile("GfxPak/pics.lib", lib);
        // The matrix scales the 16 texels by 12.5 to fill the 200 wide square.
        disc.WriteFile("Menu/pics.vxf",
                       Movie("header rate=30 characters=4\nDefineBits id=1 texture=" + std::to_string(red) +
                             " width=16 height=16\nDefineShape id=2 bounds=0,0,200,200\n"
                             "FillStyle bitmap kind=0x41 bitmap=1 matrix=12.5,12.5,0,0,0,0\n"
                             "Contour 0,0 200,0 200,200 0,200 close fill0=1\nEndShape\n" +
                             Place(1, 2, "IMG_pic", 220, 140) + "DoAction Stop\nShowFrame\n"));
        // Comes after the files are written and discDir is set, since the rig reads its menu files
        // from that folder.
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\pics.vxf"), 0u);
        Step();
        ASSERT_NE(g_bitmap, nullptr);
        ASSERT_NE(g_bitmap->GetCallbackObj(), nullptr);
    }
    // The square is placed at 220,140 and is 200 wide and high, so 320,240 is its centre.
    std::vector<u8> Middle() { return PixelAt(DrawnFrame(), 320, 240); }
    TestSupport::TempDir disc;
    s32 red = 0;
};

TEST_F(Picture, DrawsTheTextureOfTheItemChosen) {
    // Both known pictures are loaded when the shape is initialised; the unknown is not.
    EXPECT_NE(g_pictures[0].GetTexture(), nullptr);
    EXPECT_NE(g_pictures[1].GetTexture(), nullptr);
    EXPECT_EQ(g_pictures[2].GetTexture(), nullptr);
    EXPECT_EQ(Middle(), ShownColour(255, 0, 0));
    g_bitmap->SetItemNr(1);
    EXPECT_EQ(Middle(), ShownColour(0, 0, 255));
    // Past the items the texture shown stays.
    g_bitmap->SetItemNr(3);
    EXPECT_EQ(Middle(), ShownColour(0, 0, 255));
    g_bitmap->SetItemNr(0);
    EXPECT_EQ(Middle(), ShownColour(255, 0, 0));
}

TEST_F(Picture, AnUnknownKeyLeavesTheShapeUntextured) {
    // Item 2 is one of the three, so it is chosen although its texture is null. Index 3 in the
    // test above is refused and leaves the picture as it was.
    g_bitmap->SetItemNr(2);
    // A bitmap fill without texture is drawn white.
    EXPECT_EQ(Middle(), ShownColour(255, 255, 255));
}

TEST_F(Picture, AnotherNameGivesTheLoadedTextureBack) {
    EXPECT_NE(g_pictures[1].GetTexture(), nullptr);
    // The same name with another number keeps the texture and changes only the number.
    g_pictures[1].SetBitmap("PIC_BLUE", 5);
    EXPECT_NE(g_pictures[1].GetTexture(), nullptr);
    EXPECT_EQ(g_pictures[1].GetNumber(), 5);
    g_pictures[1].SetBitmap("PIC_RED", 1);
    // "PIC_RED" is in the library, yet the pointer is null: SetBitmap drops the old texture but
    // does not load the new one itself.
    EXPECT_EQ(g_pictures[1].GetTexture(), nullptr);
}

}  // namespace
