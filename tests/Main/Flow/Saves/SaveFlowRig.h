// The save-device flows' rig: the flow rig over the sample disc's dialogs, a group of
// the controller's placed under a holder of the dialog movies, and a test device behind
// the save-game library's interfaces for what the flash stand-in cannot show (a device
// not connected, not a memory device, damaged, unformatted, short of room, a read that
// fails with any code, no device at all). Without a test device the library is the
// flash stand-in's, on the rig's flash folder.
#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "FSMLib/CFSMGroup.h"
#include "GenericLib/QWHash.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "SaveGameLib/CAbsMemDevice.h"
#include "SaveGameLib/CAbsSaveGame.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "tests/Main/Support/FlowRig.h"

namespace SaveFlowTest {

using namespace FlowTest;

// What the test device answers.
struct DeviceState {
    bool connected = true;
    bool memoryCard = true;
    bool hwOk = true;
    bool formatted = true;
    bool removed = false;
    // GetSaveGame's result: 0 the save is there, 2 damaged, 7 none.
    int saveResult = SAVEGAME_FILE_NOT_FOUND;
    // Room: fits, or the missing 16 KiB blocks (0: only file entries missing).
    bool fits = true;
    u32 neededBlocks = 0;
    // The save's version text, content and the result of its reads.
    std::string version;
    std::vector<unsigned char> content;
    int readResult = SAVEGAME_OK;
    // What the test sees of the calls.
    int calls = 0;    // every call on the device
    int opens = 0;    // GetSaveGame
    int writes = 0;   // saves created and written whole
    int deletes = 0;
};

class TestSave : public CAbsSaveGame {
public:
    explicit TestSave(DeviceState* state) : m_state(state) {}
    void Release() override { delete this; }
    int CloseSubFile() override { return SAVEGAME_OK; }
    int Create(const QWchar*, const QWchar*, const char*, bool) override { return SAVEGAME_OK; }
    int Open(const QWchar*, const char*) override { return SAVEGAME_OK; }
    int Delete() override {
        ++m_state->deletes;
        m_state->saveResult = SAVEGAME_FILE_NOT_FOUND;
        return SAVEGAME_OK;
    }
    int SeekSubFile(int offset) override {
        m_at = static_cast<size_t>(offset);
        return SAVEGAME_OK;
    }
    int Write(const void* source, u32 count) override {
        const unsigned char* bytes = static_cast<const unsigned char*>(source);
        m_state->content.assign(bytes, bytes + count);
        ++m_state->writes;
        return SAVEGAME_OK;
    }
    int Read(void* destination, u32 count) override {
        if (m_state->readResult != SAVEGAME_OK) return m_state->readResult;
        if (m_at + count > m_state->content.size()) return SAVEGAME_CORRUPTED_FILE;
        std::memcpy(destination, m_state->content.data() + m_at, count);
        m_at += count;
        return SAVEGAME_OK;
    }
    const QWchar* GetName() const override { return CDUX_WIISavingSupport::kSaveName; }
    bool IsModified() const override { return false; }
    const char* GetVersion() const override { return m_state->version.c_str(); }

private:
    DeviceState* m_state;
    size_t m_at = 0;
};

class TestDevice : public CAbsMemDevice {
public:
    explicit TestDevice(DeviceState* state) : m_state(state) {}
    bool IsMemoryCard() override { return ++m_state->calls, m_state->memoryCard; }
    bool IsConnected() override { return ++m_state->calls, m_state->connected; }
    bool WasRemoved() override { return ++m_state->calls, m_state->removed; }
    bool IsFormatted() override { return ++m_state->calls, m_state->formatted; }
    bool IsHWok() override { return ++m_state->calls, m_state->hwOk; }
    bool IsGameSaveable(u32, bool, u32* required, u32) override {
        ++m_state->calls;
        if (!m_state->fits && required) *required = m_state->neededBlocks;
        return m_state->fits;
    }
    int GetSaveGame(CAbsSaveGame** out, const QWchar*, const char*) override {
        ++m_state->calls;
        ++m_state->opens;
        *out = nullptr;
        const int result = m_state->saveResult;
        if (result == SAVEGAME_OK || result == SAVEGAME_CORRUPTED_FILE) *out = new TestSave(m_state);
        return result;
    }
    int CreateSaveGame(CAbsSaveGame** out, const QWchar*, const QWchar*, int, const char* version, bool) override {
        ++m_state->calls;
        m_state->version = version ? version : "";
        m_state->saveResult = SAVEGAME_OK;
        *out = new TestSave(m_state);
        return SAVEGAME_OK;
    }
    int OpenSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) override {
        return GetSaveGame(out, name, version);
    }

private:
    DeviceState* m_state;
};

// The library with the test's devices (none: no device listed).
class TestLibrary : public CAbsSaveGameMng {
public:
    bool Init() override { return true; }
    bool Poll() override { return false; }
    CAbsMemDevice* GetFirstMemDevice() override {
        m_next = 0;
        return Next();
    }
    CAbsMemDevice* GetNextMemDevice(u32*) override { return Next(); }
    CAbsMemDevice* GetMemDevice(u32, u32) override { return devices.empty() ? nullptr : devices[0]; }
    ~TestLibrary() override {
        for (CAbsMemDevice* device : devices) delete device;
    }
    std::vector<CAbsMemDevice*> devices;

private:
    CAbsMemDevice* Next() { return m_next < devices.size() ? devices[m_next++] : nullptr; }
    size_t m_next = 0;
};

const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};
// The exits a group may hand its instance.
const char* const kExits[] = {"PROCEED_MC", "SKIP_MC", "BACK_MC", "NO_INTERACTION", "GOTO_SAVE"};

class SaveFlowRig : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        m_savedLibrary = CAbsSaveGameMng::ms_poMng;
        m_savedRefs = CAbsSaveGameMng::m_iRef;
        m_savedDisabled = g_bAutosaveDisabled;
        m_savedLoaded = CDUX_WIISavingSupport::m_bSettingsLoaded;
    }
    void TearDown() override {
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        FlowRig::TearDown();
        DropTestLibrary();
        g_bAutosaveDisabled = m_savedDisabled;
        CDUX_WIISavingSupport::m_bSettingsLoaded = m_savedLoaded;
        EXPECT_EQ(CAbsSaveGameMng::ms_poMng, m_savedLibrary);
        EXPECT_EQ(CAbsSaveGameMng::m_iRef, m_savedRefs);
    }

    // The library the controller will get: one test device in state (null: none listed).
    void UseTestDevice(DeviceState* state) {
        DropTestLibrary();
        // The library releases itself as the engine's allocator made it.
        m_library = NOX_NEW TestLibrary;
        if (state) m_library->devices.push_back(new TestDevice(state));
        CAbsSaveGameMng::ms_poMng = m_library;
        CAbsSaveGameMng::m_iRef = 0;
    }
    // A library the controller no longer holds goes; one it holds goes with its release.
    void DropTestLibrary() {
        if (m_library && CAbsSaveGameMng::ms_poMng == m_library) {
            NOX::NOX_SAFE_DELETE(m_library);
            CAbsSaveGameMng::ms_poMng = m_savedLibrary;
            CAbsSaveGameMng::m_iRef = m_savedRefs;
        }
        m_library = nullptr;
    }

    // home --go--> the group's instance (under the dialog movies); each exit leads to a
    // state named after it.
    typedef std::function<CFSMGroup*(CGDController&)> Builder;
    CFSMGroup* Place(const Builder& builder) {
        CRamDriveCleanerKind* home = Add<CRamDriveCleanerKind>("home");
        CQW_GDController::COpenQuibMFiles* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        CFSMGroup* place = builder(*controller);
        EXPECT_NE(place, nullptr);
        if (!place) return nullptr;
        place->SetName("place");
        EXPECT_TRUE(movies->AddState(place));
        Go(home, "go", place);
        for (const char* exit : kExits) Go(place, exit, Add<CRamDriveCleanerKind>(exit));
        return place;
    }
    // Starts at home and enters the group.
    void EnterGroup() {
        Start();
        Take();
        PostView("go");
        Frame();
    }
    // Frames until the current state changes (at most limit frames): the frames run.
    int RunWhile(CFSMState* state, int limit = 600) {
        int frames = 0;
        while (Current() == state && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // The current state as a dialog (null when it is not one).
    CQW_GDController::CZDialog* Dialog() { return dynamic_cast<CQW_GDController::CZDialog*>(Current()); }
    CDUX_ZVDialog* DialogView(CQW_GDController::CZDialog* dialog) {
        CQW_ZFlashFile* movie = dialog && dialog->m_uiHandle ? player->GetFile(dialog->m_uiHandle) : nullptr;
        return movie ? dynamic_cast<CDUX_ZVDialog*>(movie->GetView()) : nullptr;
    }
    // Frames until the current dialog's view has opened.
    void UntilOpen() {
        CDUX_ZVDialog* view = DialogView(Dialog());
        for (int i = 0; i < 60 && view && view->GetOpeningState() != 3; ++i) Frame();
    }
    // The player presses button n of the open dialog.
    void Press(int n) {
        UntilOpen();
        const std::string event = "BTN_CHOICE" + std::to_string(n);
        PostView(event.c_str());
        Frame();
    }
    // The name of the exit state reached, "" when the flow is elsewhere.
    std::string ExitReached() {
        for (const char* exit : kExits)
            if (Current() == named[exit]) return exit;
        return "";
    }
    // A timed notice stays its 1.5 s once open, and its opening and closing take a few
    // frames more.
    static void ExpectNotice(float seconds) {
        EXPECT_GE(seconds, 1.5f - 1e-4f);
        EXPECT_LT(seconds, 1.5f + 0.1f);
    }
    static s32 Key(const char* key) { return static_cast<s32>(QBID(key)); }

    typedef CQW_GDController::CRamDriveCleaner CRamDriveCleanerKind;

    TestLibrary* m_library = nullptr;
    CAbsSaveGameMng* m_savedLibrary = nullptr;
    int m_savedRefs = 0;
    bool m_savedDisabled = false;
    bool m_savedLoaded = false;
};

}  // namespace SaveFlowTest
