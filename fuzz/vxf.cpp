// Menu movies of any bytes: a movie that opens plays its main timeline to the end (its
// shapes tessellated, its sprites placed and looping, its sound tags read (without audio
// its sounds find no template and play nothing), the hit tests asked), jumps
// back and forth (GoToFrame), looks its labels up, runs actions on its main timeline and
// on the stream of its first sprite, leaves through a transition that plays its exit
// label, is replaced by itself (GetURL) and is played out by the player's frames; nothing
// is read outside the file image and nothing is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "fuzz/FuzzRamDrive.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Views/CQW_ZActionGetURL.h"
#include "QuibPlayer/Views/CQW_ZActionGoToFrame.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionNextFrame.h"
#include "QuibPlayer/Views/CQW_ZActionPrevFrame.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// A view of index 2 that sends every transition through the movie's exit label.
class ExitingView : public CQW_ZView {
public:
    explicit ExitingView(CQW_ZFlashFile* movie) : CQW_ZView(movie) { SetIndex(2); }
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) override { return 2; }
};

CQW_ZView* Factory(CQW_ZFlashFile* movie, const char*) { return NOX_NEW ExitingView(movie); }

// Queues one action of each kind that moves the timeline (null: the main one).
void QueueActions(CQW_ZFlashFile* movie, CQW_ZBinSpriteBookMark* timeline, unsigned int frame) {
    CQW_ZAllocator* pools = movie->GetAllocator();
    movie->AddAction(pools->NewAction<CQW_ZActionNextFrame>(timeline));
    movie->AddAction(pools->NewAction<CQW_ZActionPrevFrame>(timeline));
    movie->AddAction(pools->NewAction<CQW_ZActionGoToFrame>(timeline, static_cast<u16>(frame)));
    for (const char* label : {"f1", "FRM_NAV_EXIT2", "s1"}) {
        CQW_ZActionGoToLabel* go = pools->NewActionGoToLabel(timeline);
        if (go) go->SetLabel(label);
        movie->AddAction(go);
    }
    movie->AddAction(pools->NewAction<CQW_ZActionStop>(timeline));
}

// A sprite placed over the stream of the first DefineSprite of the main timeline, or
// null.
CQW_ZBinSpriteBookMark* PlaceSprite(CQW_ZFlashFile* movie, SQW_ZSpriteDef* definition) {
    const CQW_ZBinParser* parser = movie->GetParser();
    const u8* cursor = parser->GetFirstTag();
    const u8* end = parser->GetImage() + parser->GetImageSize();
    SQW_ZTagHeader tag;
    while (CQW_ZBinParser::ReadTagHeader(cursor, end, &tag) && tag.usCode != CQW_ZBinParser::eTAG_END) {
        cursor = tag.pBody + tag.uiLength;
        if (tag.usCode != CQW_ZBinParser::eTAG_DEFINE_SPRITE || tag.uiLength < 4) continue;
        definition->usFrameCount = Host::LoadLE16(tag.pBody + 2);
        definition->pFirstTag = tag.pBody + 4;
        definition->pStreamEnd = tag.pBody + tag.uiLength;
        CQW_ZAllocator* pools = movie->GetAllocator();
        CQW_ZPlacedObj* sprite = pools->NewPlacedObj(1, nullptr, movie->GetDisplayList());
        CQW_ZBinSpriteBookMark* bookmark = sprite ? pools->NewBookMark() : nullptr;
        if (!bookmark) return nullptr;
        bookmark->Set(definition, sprite, "sprite");
        sprite->SetBookMark(bookmark);
        sprite->Init();
        return bookmark;
    }
    return nullptr;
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
        player->AttachCBView(&Factory);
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
    // Actions on the main timeline and on a sprite's, run by the movie's frame.
    // The jump comes first: a backward one removes every object, the sprite with them.
    parser->GoToFrame(static_cast<unsigned int>(half), nullptr);
    SQW_ZSpriteDef definition{};
    CQW_ZBinSpriteBookMark* bookmark = PlaceSprite(movie, &definition);
    QueueActions(movie, nullptr, static_cast<unsigned int>(half));
    if (bookmark) {
        QueueActions(movie, bookmark, definition.usFrameCount / 2u);
        for (unsigned int i = 0; i <= definition.usFrameCount && parser->Parse(bookmark) != -1; ++i) {
        }
    }
    player->Frame(1.0f);
    // The hit tests of everything the main timeline shows.
    if (CQW_ZFlashFile* playing = player->GetFile(index)) {
        for (CQW_ZPlacedObj* obj = playing->GetDisplayList()->GetFirstObj(); obj; obj = obj->GetNext()) {
            CQW_ZCharacter* character = obj->GetCharacter();
            if (!character) continue;
            NOX::GVector2 hit(0.0f, 0.0f), middle(0.0f, 0.0f);
            character->Intersection(obj, NOX::GVector2(-1.0f, 3.0f), NOX::GVector2(1.0f, 0.25f), &hit);
            character->Intersection(obj, NOX::GVector2(2.0f, -1.0f), NOX::GVector2(0.0f, 1.0f), nullptr);
            character->IsPointInside(obj, NOX::GVector2(2.0f, 2.0f));
            character->GetMiddlePoint(obj, &middle);
        }
    }
    // A transition through the exit label, and the movie replaced by itself; the
    // player's frames play the rest out, and without a state machine the end closes it.
    if (CQW_ZFlashFile* playing = player->GetFile(index)) {
        playing->GetTransitionMng()->AddTransition("BTN_exit", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        if (CQW_ZActionGetURL* replace = playing->GetAllocator()->NewAction<CQW_ZActionGetURL>(nullptr)) {
            replace->Set("m.vxf", "");
            playing->AddAction(replace);
        }
    }
    for (unsigned int i = 0; i < 2 * parses + 6 && player->GetFile(index); ++i) player->Frame(1.0f);
    // A movie whose own actions open movies too leaves one replacement for each under
    // its load index.
    for (unsigned int i = 0; i < 64 && player->GetFirstFile(); ++i) player->Unload(player->GetFirstFile()->GetLoadIndex());
    Require(player->GetFirstFile() == nullptr);
    return 0;
}
