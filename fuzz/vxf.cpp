// Menu movies of any bytes: a movie that opens plays its main timeline to the end, jumps
// back and forth (GoToFrame), looks its labels up and is played out by the player's
// frames; nothing is read outside the file image and nothing is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "fuzz/FuzzRamDrive.h"
#include "QuibPlayer/CQW_Z2dManager.h"
#include "QuibPlayer/CQW_ZBinParser.h"
#include "QuibPlayer/CQW_ZFlashFile.h"
#include "QuibPlayer/CQW_ZPlayer.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// One engine and one player for the whole run, as in the game.
CQW_ZPlayer* Player() {
    static NOX::CEngine* engine = nullptr;
    static CQW_ZPlayer* player = nullptr;
    if (!player) {
        engine = new NOX::CEngine;
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(engine);
    }
    return player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("m.vxf", data, size);
    CQW_ZPlayer* player = Player();
    const u32 index = player->Load("m.vxf");
    if (!index) {
        Require(player->GetFirstFile() == nullptr);
        return 0;
    }
    CQW_ZFlashFile* movie = player->GetFile(index);
    Require(movie != nullptr);
    CQW_ZBinParser* parser = movie->GetParser();
    // Each Parse hands out at least one tag or answers -1, so the stream bounds the walk.
    unsigned int parses = 0;
    int frame = 0, last = 0;
    while ((frame = parser->Parse(nullptr)) != -1) {
        Require(++parses <= size / 6);
        last = frame;
    }
    const int half = last / 2;
    parser->GoToFrame(0, nullptr);
    parser->Parse(nullptr);
    parser->GoToFrame(static_cast<unsigned int>(half + 1), nullptr);
    parser->Parse(nullptr);
    parser->GoToFrame(static_cast<unsigned int>(last) + 5, nullptr);
    parser->GetLabelFrame("FRM_NAV_EN", nullptr);
    parser->GetLabelFrame("f1", nullptr);
    // The player's frames play the rest out; without a state machine the end closes it.
    parser->GoToFrame(static_cast<unsigned int>(half), nullptr);
    for (unsigned int i = 0; i < parses + 3 && player->GetFile(index); ++i) player->Frame(1.0f);
    player->Unload(index);
    Require(player->GetFirstFile() == nullptr);
    return 0;
}
