/*
 * Checks how CQW_PLFile loads a car or picture made of several files, against the real RAM drive
 * and a test disc. CountingLoader overrides the two calls that reach the drive, so a test can
 * count them or force a refusal while the rest of the loader runs unchanged. The fixture puts the
 * files on the disc before each test and empties the backgrounds' category after it, because the
 * drive is a shared instance. Reads finish only as the file system is updated, so tests call
 * Settle between a start and the check of its result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Core/FileApi.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "tests/Main/Model/ModelTestSupport.h"

namespace {

using ModelTest::Disc;

// The order is part of the tests: the first two are preloaded, so the loader is expected to start
// indices 2 to 5 in turn.
const char* const kCarFiles[6] = {"CarsMenu\\C\\C.bin",      "CarsMenu\\C\\C.ptr",      "CarsMenu\\C\\C.res",
                                  "CarsMenu\\C\\Shadow.bin", "CarsMenu\\C\\Shadow.ptr", "CarsMenu\\C\\Shadow.res"};
const char* const kBrandFiles[4] = {"GfxPak\\B.bin", "GfxPak\\B.ptr", "GfxPak\\B.res", "GfxPak\\B.lib"};

// A loader whose drive calls are counted; a refusal can be asked for.
class CountingLoader : public CQW_PLFile {
public:
    // Counts every request, refused ones included; started lists only those the drive accepted.
    int reads = 0;
    int looks = 0;
    bool refuse = false;
    std::vector<std::string> started;

protected:
    int StartRead(const char* file) override {
        ++reads;
        // Answered before the base class is called, so the drive stays idle after a refusal.
        if (refuse) return eRead_Refused;
        const int result = CQW_PLFile::StartRead(file);
        if (result == eRead_Started) started.push_back(file);
        return result;
    }
    bool IsHeld(const char* file) const override {
        ++const_cast<CountingLoader*>(this)->looks;
        return CQW_PLFile::IsHeld(file);
    }
};

class PLFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CQW_PLFile::InitBinExtensions();
        for (const char* name : kCarFiles) disc.Put(name, std::string("car:") + name);
        for (const char* name : kBrandFiles) disc.Put(name, std::string("brand:") + name);
    }
    void TearDown() override { Drive()->RemoveFiles(CQW_RamDrive::eQW_FC_Backgrounds); }
    static CQW_RamDrive* Drive() { return CQW_RamDrive::GetInstance(); }
    // Frames of the file system until the drive is idle (the disc reads on its own
    // thread: each frame gives it a moment).
    static void Settle() {
        // Gives up silently after 2000 rounds of at least 1 ms each, about two seconds; a stuck
        // read then shows up in the caller's own checks.
        for (int i = 0; i < 2000 && Drive()->IsLoading(); ++i) {
            NOX::g_pFileSystem->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Keeps the order of names, so the result can be compared with a range of the same array.
    std::vector<std::string> Held(const char* const* names, int count) {
        std::vector<std::string> held;
        for (int i = 0; i < count; ++i)
            if (disc.InRamDrive(names[i])) held.push_back(names[i]);
        return held;
    }
    Disc disc;
};

TEST_F(PLFileTest, MenuCarMainPartLoadsOneFilePerCallAndUnloads) {
    ASSERT_NE(Drive(), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Drive()->Load(kCarFiles[i], CQW_RamDrive::eQW_FC_Backgrounds));
    CountingLoader car;
    car.SetQueryMode(CQW_PLFile::kQueryAlways);
    car.SetFile("C", ZFILE_3DCAR, nullptr);

    // A call per frame once the drive is idle, as the preview's load machine makes them.
    std::vector<bool> loadedAfter;
    // Four files are missing, so four rounds should do; the limit of 8 ends the loop if the part
    // never completes.
    for (int frame = 0; frame < 8 && !car.IsMainPartLoaded(0); ++frame) {
        EXPECT_TRUE(car.AsyncPartialLoad(0)) << frame;
        Settle();
        loadedAfter.push_back(car.IsMainPartLoaded(0));
    }
    EXPECT_EQ(car.started, std::vector<std::string>({kCarFiles[2], kCarFiles[3], kCarFiles[4], kCarFiles[5]}));
    EXPECT_EQ(loadedAfter, std::vector<bool>({false, false, false, true}));
    EXPECT_FALSE(car.AsyncPartialLoad(0)) << "nothing left to read";

    EXPECT_TRUE(car.Unload(true));
    // The range covers indices 1 to 5: Unload(true) gives back C.bin alone, and Unload(false) then
    // releases the other five.
    EXPECT_EQ(Held(kCarFiles, 6), std::vector<std::string>(kCarFiles + 1, kCarFiles + 6));
    EXPECT_FALSE(car.IsMainPartLoaded(0));
    EXPECT_TRUE(car.Unload(false));
    EXPECT_TRUE(Held(kCarFiles, 6).empty());
    EXPECT_FALSE(car.Unload(false)) << "nothing left to release";
}

TEST_F(PLFileTest, PictureAlreadyHeldAnswersWithoutReading) {
    for (const char* name : kBrandFiles) ASSERT_TRUE(Drive()->Load(name, CQW_RamDrive::eQW_FC_Backgrounds));
    CountingLoader brand;
    brand.SetFile("B", ZFILE_BMP, nullptr);
    EXPECT_TRUE(brand.IsLoaded());
    // False here means nothing was left to start. A refusal also answers false, so the zero read
    // count tells the two apart.
    EXPECT_FALSE(brand.AsyncLoad());
    EXPECT_EQ(brand.reads, 0);
    EXPECT_FALSE(Drive()->IsLoading());

    // Query mode 1 remembers the answer: the drive is not asked again, even once the
    // files are gone; an unload forgets it (and keeps the picture's files).
    const int looks = brand.looks;
    Drive()->RemoveFiles(CQW_RamDrive::eQW_FC_Backgrounds);
    EXPECT_TRUE(brand.IsLoaded());
    EXPECT_EQ(brand.looks, looks);
    EXPECT_TRUE(brand.Unload(false));
    EXPECT_FALSE(brand.IsLoaded());
}

TEST_F(PLFileTest, StartAnswersByTheDrivesAnswer) {
    struct Case {
        const char* what;
        EQW_ZFileType type;
        bool refuse;
        bool expected;
    };
    const Case cases[] = {
        {"picture, refused", ZFILE_BMP, true, false},
        {"car, refused", ZFILE_3DCAR, true, false},
        {"plain file, refused", ZFILE_NONE, true, false},
        {"picture, started", ZFILE_BMP, false, true},
        {"car, started", ZFILE_3DCAR, false, true},
    };
    for (const Case& c : cases) {
        CountingLoader loader;
        loader.refuse = c.refuse;
        loader.SetFile(c.type == ZFILE_BMP ? "B" : c.type == ZFILE_3DCAR ? "C" : kCarFiles[0], c.type, nullptr);
        EXPECT_EQ(loader.AsyncLoad(), c.expected) << c.what;
        // A refusal ends the call at the first file, unlike a busy drive, where all four of the
        // picture's files are tried.
        EXPECT_EQ(loader.reads, 1) << c.what << ": one read asked for";
        Drive()->AsyncClose();
        Settle();
    }
    // A read already running for the set counts as started; another file's read does not.
    CountingLoader car;
    car.SetFile("C", ZFILE_3DCAR, nullptr);
    // No Settle follows, as the next two answers depend on this read still being under way.
    ASSERT_TRUE(car.AsyncLoad());
    EXPECT_TRUE(car.AsyncLoad()) << "the same file is being read";
    CountingLoader brand;
    brand.SetFile("B", ZFILE_BMP, nullptr);
    EXPECT_FALSE(brand.AsyncLoad()) << "the drive is busy with the car";
    EXPECT_EQ(brand.reads, 4) << "each file was tried in turn";
    Drive()->AsyncClose();
    Settle();
}

TEST_F(PLFileTest, NameBufferGrowsAndIsReused) {
    CQW_PLFile loader;
    loader.SetFile("Short", ZFILE_BMP, nullptr);
    const char* first = loader.GetFileName();
    loader.SetFile("Tiny", ZFILE_BMP, nullptr);
    // "Tiny" needs less room than "Short", so the address must stay the same; the pointer is not
    // used after the longer name, which may move the buffer.
    EXPECT_EQ(loader.GetFileName(), first);
    EXPECT_STREQ(loader.GetFileName(), "Tiny");
    loader.SetFile("A much longer name", ZFILE_3DCAR, nullptr);
    EXPECT_STREQ(loader.GetFileName(), "A much longer name");
    EXPECT_EQ(loader.GetType(), ZFILE_3DCAR);
    EXPECT_EQ(loader.CarFile("CarsMenu\\%s\\%s.res"), "CarsMenu\\A much longer name\\A much longer name.res");
}

}  // namespace
