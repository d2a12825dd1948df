/*
 * Loads a movie file into one memory image and plays it tag by tag. Open must succeed first: it
 * makes the handlers, checks the header and sets the cursor on the first tag. Parse then builds
 * one frame per call, for the main timeline or for a sprite's bookmark, offering each tag to the
 * handlers until one takes it. GoToFrame replays the frames before its target with fewer handlers
 * and leaves the target to the next Parse. Handlers reach the timeline being parsed through
 * m_poCurrentSprite, which both methods set and restore.
 */
#include "QuibPlayer/Parser/CQW_ZBinParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinAction.h"
#include "QuibPlayer/Parser/CQW_ZBinBitmap.h"
#include "QuibPlayer/Parser/CQW_ZBinButton.h"
#include "QuibPlayer/Parser/CQW_ZBinControl.h"
#include "QuibPlayer/Parser/CQW_ZBinDisplayList.h"
#include "QuibPlayer/Parser/CQW_ZBinFont.h"
#include "QuibPlayer/Parser/CQW_ZBinGradient.h"
#include "QuibPlayer/Parser/CQW_ZBinMovie.h"
#include "QuibPlayer/Parser/CQW_ZBinShape.h"
#include "QuibPlayer/Parser/CQW_ZBinSound.h"
#include "QuibPlayer/Parser/CQW_ZBinShapeMorph.h"
#include "QuibPlayer/Parser/CQW_ZBinText.h"
#include "QuibPlayer/Parser/CQW_ZBinSprite.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

// The order in which Parse offers a tag.
const CQW_ZBinParser::EHandler kPlayOrder[] = {
    CQW_ZBinParser::eHANDLER_DISPLAY_LIST, CQW_ZBinParser::eHANDLER_ACTION,      CQW_ZBinParser::eHANDLER_BITMAP,
    CQW_ZBinParser::eHANDLER_BUTTON,       CQW_ZBinParser::eHANDLER_CONTROL,     CQW_ZBinParser::eHANDLER_FONT,
    CQW_ZBinParser::eHANDLER_GRADIENT,     CQW_ZBinParser::eHANDLER_MOVIE,       CQW_ZBinParser::eHANDLER_SHAPE_MORPH,
    CQW_ZBinParser::eHANDLER_SHAPE,        CQW_ZBinParser::eHANDLER_SOUND,       CQW_ZBinParser::eHANDLER_SPRITE,
    CQW_ZBinParser::eHANDLER_TEXT,
};
// A replay builds the frames it passes over and nothing else: actions, labels, exports
// and the background are left to the frames that are shown.
const CQW_ZBinParser::EHandler kReplayOrder[] = {
    CQW_ZBinParser::eHANDLER_DISPLAY_LIST, CQW_ZBinParser::eHANDLER_BITMAP, CQW_ZBinParser::eHANDLER_BUTTON,
    CQW_ZBinParser::eHANDLER_SHAPE,        CQW_ZBinParser::eHANDLER_SPRITE, CQW_ZBinParser::eHANDLER_TEXT,
    CQW_ZBinParser::eHANDLER_SOUND,
};

// A constructor has no address to keep in a table, so this wraps it in a function; all instances
// share one signature and fit the make column in Open.
template <class T>
CQW_ZBinBaseParserObj* MakeHandler(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) {
    return NOX_NEW T(parser, movie);
}

}  // namespace

// The handler slots start as null, so Close and the destructor also work on a parser that was
// never opened.
CQW_ZBinParser::CQW_ZBinParser(CQW_ZFlashFile* movie)
    : m_poMovie(movie), m_usMainFrame(0), m_bMainStopped(0), m_bSeeking(0), m_poCurrentSprite(nullptr),
      m_pImage(nullptr), m_uiImageSize(0), m_apHandlers(), m_pCursor(nullptr), m_pFirstTag(nullptr),
      m_pBodyEnd(nullptr), m_bBodyOverrun(0), m_fFrameRate(0.0f), m_usFrameCount(0), m_usCharacterCount(0),
      m_iStageLeft(0), m_iStageTop(0), m_iStageRight(0), m_iStageBottom(0) {}

CQW_ZBinParser::~CQW_ZBinParser() { Close(); }

// Returns 1 on success and 0 on failure. The file is released on every path once it exists, but a
// failure after the image is allocated leaves the image and any handlers for Close or the
// destructor to free.
int CQW_ZBinParser::Open(const char* fileName) {
    CEnFile* file = CreateEnFileInstance();
    if (!file) return 0;
    if (file->Open(fileName, "rb", CEnFile::eAP_Default) != 1) {
        file->Release();
        return 0;
    }
    // The size is signed and compared as an int, so a negative size fails the test below as well.
    const int size = file->GetSize();
    // Anything shorter than the header cannot be a movie; its header is never read.
    if (size < static_cast<int>(kHeaderSize)) {
        file->Release();
        return 0;
    }
    m_pImage = NOX::NoxNewA<u8>(static_cast<unsigned long>(size), __FILE__, __LINE__, __func__, 32);
    const bool read = m_pImage && file->Read(m_pImage, 1, size) == size;
    file->Release();
    if (!read) return 0;
    m_uiImageSize = static_cast<u32>(size);

    static const struct {
        EHandler slot;
        CQW_ZBinBaseParserObj* (*make)(CQW_ZBinParser*, CQW_ZFlashFile*);
    } kHandlers[] = {
        {eHANDLER_DISPLAY_LIST, &MakeHandler<CQW_ZBinDisplayList>},
        {eHANDLER_ACTION, &MakeHandler<CQW_ZBinAction>},
        {eHANDLER_BUTTON, &MakeHandler<CQW_ZBinButton>},
        {eHANDLER_SHAPE, &MakeHandler<CQW_ZBinShape>},
        {eHANDLER_SPRITE, &MakeHandler<CQW_ZBinSprite>},
        {eHANDLER_CONTROL, &MakeHandler<CQW_ZBinControl>},
        {eHANDLER_FONT, &MakeHandler<CQW_ZBinFont>},
        {eHANDLER_GRADIENT, &MakeHandler<CQW_ZBinGradient>},
        {eHANDLER_MOVIE, &MakeHandler<CQW_ZBinMovie>},
        {eHANDLER_SHAPE_MORPH, &MakeHandler<CQW_ZBinShapeMorph>},
        {eHANDLER_TEXT, &MakeHandler<CQW_ZBinText>},
        {eHANDLER_BITMAP, &MakeHandler<CQW_ZBinBitmap>},
        {eHANDLER_SOUND, &MakeHandler<CQW_ZBinSound>},
    };
    // A handler that cannot be made fails the whole Open, so after a success each slot named in
    // the table is filled.
    for (const auto& h : kHandlers) {
        m_apHandlers[h.slot] = h.make(this, m_poMovie);
        if (!m_apHandlers[h.slot]) return 0;
    }

    const u8* header = m_pImage;
    if (header[0] != 'Q' || header[1] != 'B' || Host::LoadLE16(header + 2) != kVersion) return 0;
    m_iStageLeft = static_cast<s32>(Host::LoadLE32(header + 9));
    m_iStageTop = static_cast<s32>(Host::LoadLE32(header + 13));
    m_iStageRight = static_cast<s32>(Host::LoadLE32(header + 17));
    m_iStageBottom = static_cast<s32>(Host::LoadLE32(header + 21));
    // The test further down also turns away rates that are positive but too small: 1e-39 is above
    // zero, yet its reciprocal of 1e39 is beyond the range of a float.
    m_fFrameRate = Host::LoadLEFloat(header + 25);
    m_usFrameCount = Host::LoadLE16(header + 29);
    m_usCharacterCount = Host::LoadLE16(header + 31);
    // A rate of 0 or below never lets the frame countdown reach its next frame, and one
    // that is not a finite number makes the frame step meaningless.
    if (!std::isfinite(m_fFrameRate) || !(m_fFrameRate > 0.0f) || !std::isfinite(1.0f / m_fFrameRate)) return 0;
    if (m_poMovie) {
        if (CQW_ZDisplayList* list = m_poMovie->GetDisplayList()) {
            list->SetStageSize(static_cast<float>(m_iStageRight), static_cast<float>(m_iStageBottom));
        }
        if (CQW_ZCharacterMng* characters = m_poMovie->GetCharacterMng()) {
            characters->SetMovieCharacters(m_usCharacterCount);
        }
    }

    m_usMainFrame = 0;
    m_bMainStopped = 0;
    m_pFirstTag = m_pImage + kHeaderSize;
    m_pCursor = m_pFirstTag;
    return 1;
}

// Clears each pointer it frees, so a second call or the destructor finds nothing left to free.
// With the cursor null, ReadTagHeader then fails and a main timeline that is not stopped reads as
// ended.
void CQW_ZBinParser::Close() {
    // Taken by reference, so that the slot itself becomes null and not a copy of it.
    for (CQW_ZBinBaseParserObj*& handler : m_apHandlers) {
        NOX::NoxDelete(handler, NOX::gmem, __FILE__, __LINE__, __func__);
        handler = nullptr;
    }
    NOX::NoxDeleteA(m_pImage, NOX::gmem, __FILE__, __LINE__, __func__);
    m_pImage = nullptr;
    m_uiImageSize = 0;
    m_pCursor = nullptr;
    m_pFirstTag = nullptr;
    m_poCurrentSprite = nullptr;
    m_pBodyEnd = nullptr;
}

// Reads the code and the length, and succeeds only if the whole body lies before end. On failure
// out is left untouched, so callers must test the result before they look at the tag. Null
// pointers fail too, which is how a sprite without a definition comes to have no tags.
bool CQW_ZBinParser::ReadTagHeader(const u8* cursor, const u8* end, SQW_ZTagHeader* out) {
    if (!cursor || !end || cursor > end || static_cast<size_t>(end - cursor) < kTagHeaderSize) return false;
    const u32 length = Host::LoadLE32(cursor + 2);
    // Compares with the bytes that are left instead of adding the length to the cursor, which a
    // huge length could carry past the end. With 14 bytes left after the header, a length of 14
    // passes and 15 fails.
    if (length > static_cast<size_t>(end - cursor) - kTagHeaderSize) return false;
    out->usCode = Host::LoadLE16(cursor);
    out->uiLength = length;
    out->pBody = cursor + kTagHeaderSize;
    return true;
}

// Gives Parse and GoToFrame one view of either kind of timeline. The first three members point
// into the bookmark or the parser itself, so a handler's change through SetTimelineFrame shows at
// once in *t.frame. The result must not outlive the bookmark.
CQW_ZBinParser::STimeline CQW_ZBinParser::Timeline(CQW_ZBinSpriteBookMark* bookmark) {
    STimeline t;
    if (bookmark) {
        const SQW_ZSpriteDef* def = bookmark->m_poDefinition;
        t.cursor = &bookmark->m_pCursor;
        t.frame = &bookmark->m_usFrame;
        t.stopped = &bookmark->m_bStopped;
        t.first = def ? def->pFirstTag : nullptr;
        t.end = def ? def->pStreamEnd : nullptr;
    } else {
        t.cursor = &m_pCursor;
        t.frame = &m_usMainFrame;
        t.stopped = &m_bMainStopped;
        t.first = m_pFirstTag;
        t.end = m_pImage ? m_pImage + m_uiImageSize : nullptr;
    }
    return t;
}

// The order of the list decides who sees a tag first, and the first nonzero answer ends the
// search. A tag that no handler takes is passed over. The end of the body is set for the handlers'
// reads and cleared again afterwards.
void CQW_ZBinParser::Offer(const SQW_ZTagHeader& tag, const EHandler* handlers, int count) {
    SetBodyEnd(tag.pBody + tag.uiLength);
    for (int i = 0; i < count; ++i) {
        CQW_ZBinBaseParserObj* handler = m_apHandlers[handlers[i]];
        if (handler && handler->Parse(&tag)) break;
    }
    m_pBodyEnd = nullptr;
}

// Returns the frame number reached, or -1 at the end of the timeline. A stopped timeline returns
// its present frame and reads nothing. The stop is tested once, before the loop, so a stop set by
// a tag lets the rest of that frame be built.
int CQW_ZBinParser::Parse(CQW_ZBinSpriteBookMark* bookmark) {
    CQW_ZBinSpriteBookMark* saved = m_poCurrentSprite;
    m_poCurrentSprite = bookmark;
    const STimeline t = Timeline(bookmark);
    int result = *t.frame;
    if (!*t.stopped) {
        SQW_ZTagHeader tag;
        // A look ahead that does not move the cursor, so later calls go on answering -1 until the
        // timeline is set back.
        if (!ReadTagHeader(*t.cursor, t.end, &tag) || tag.usCode == eTAG_END) {
            result = -1;
        } else {
            // A frame whose ShowFrame is missing ends at the End tag (or where the stream
            // stops making sense); the next Parse then finds the end.
            while (ReadTagHeader(*t.cursor, t.end, &tag) && tag.usCode != eTAG_END) {
                *t.cursor = tag.pBody + tag.uiLength;
                // The cursor already stands behind the tag here, so a handler that moves it is not
                // overruled when it returns.
                Offer(tag, kPlayOrder, static_cast<int>(sizeof kPlayOrder / sizeof kPlayOrder[0]));
                if (tag.usCode == eTAG_SHOW_FRAME) break;
            }
            // Read again because the ShowFrame handler has changed it: a call that starts at frame
            // 4 and meets a ShowFrame numbered 5 returns 5.
            result = *t.frame;
        }
    }
    // The earlier sprite comes back, so a timeline can be parsed while another one is being
    // parsed.
    m_poCurrentSprite = saved;
    return result;
}

// Brings the timeline to the end of the frame before the target; the next Parse then plays the
// target with all handlers. From frame 3 to 8 it replays 4 to 7. From 9 to 2 it starts again at 0
// and replays 1. The stop is cleared in each case, and a target beyond the last frame runs to the
// end of the stream.
void CQW_ZBinParser::GoToFrame(unsigned int target, CQW_ZBinSpriteBookMark* bookmark) {
    m_bSeeking = 1;
    // The frames passed over start no sounds.
    auto* sounds = static_cast<CQW_ZBinSound*>(m_apHandlers[eHANDLER_SOUND]);
    // The sound handler is in the replay order and still gets its tags, so it is muted instead of
    // left out. The old setting is kept because sounds may have been off before the jump.
    const bool soundsWere = sounds && sounds->AreSoundsEnabled();
    if (sounds) sounds->SetSoundsEnabled(false);
    CQW_ZBinSpriteBookMark* saved = m_poCurrentSprite;
    m_poCurrentSprite = bookmark;
    const STimeline t = Timeline(bookmark);
    unsigned int current = *t.frame;
    if (target < current) {
        // The timeline is built again from its start: its objects go first.
        if (bookmark) {
            if (CQW_ZPlacedObj* sprite = bookmark->GetPlacedObj()) sprite->UninitAllChildren();
        } else if (CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr) {
            list->CleanDisplayList();
        }
        *t.cursor = t.first;
        *t.frame = 0;
        if (bookmark) {
            bookmark->m_fTime = CQW_ZBinSpriteBookMark::kRewoundTime;
            bookmark->m_bStopped = 0;
        }
        current = 0;
    }
    *t.stopped = 0;
    // If the target is the present frame or the one after it, there is nothing to pass over and
    // the cursor stays.
    if (target != current && target != current + 1) {
        SQW_ZTagHeader tag;
        while (ReadTagHeader(*t.cursor, t.end, &tag) && tag.usCode != eTAG_END) {
            *t.cursor = tag.pBody + tag.uiLength;
            Offer(tag, kReplayOrder, static_cast<int>(sizeof kReplayOrder / sizeof kReplayOrder[0]));
            // The handler has just stored this frame's number, so the loop ends one frame short:
            // for target 8 it leaves after the ShowFrame of frame 7.
            if (tag.usCode == eTAG_SHOW_FRAME && target == static_cast<unsigned int>(*t.frame) + 1) break;
        }
    }
    m_poCurrentSprite = saved;
    m_bSeeking = 0;
    if (sounds) sounds->SetSoundsEnabled(soundsWere);
    // Runs after the seek flag is cleared and the sprite restored. It makes up for the Init calls
    // that the replay held back.
    InitPlacedObjects();
}

// Goes through the whole display list, not just the timeline that jumped, and skips objects
// already initialized. A parent comes before its children: A with children B and C, followed by D,
// gives A, B, C, D. The first child is asked for after Init, so children that Init adds are
// visited too.
void CQW_ZBinParser::InitPlacedObjects() {
    CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr;
    CQW_ZPlacedObj* obj = list ? list->GetFirstObj() : nullptr;
    // Depth first: the first child, else the next sibling, else that of the nearest
    // ancestor that has one.
    while (obj) {
        if (!obj->IsInitialized()) obj->Init();
        if (obj->GetFirstChild()) {
            obj = obj->GetFirstChild();
            continue;
        }
        while (obj && !obj->GetNext()) obj = obj->GetParent();
        if (obj) obj = obj->GetNext();
    }
}

// Finds the frame by counting ShowFrame tags, without moving the play cursor or calling a handler.
// A label stands before the ShowFrame of its own frame, so one met after two ShowFrames gives 3.
// Case is ignored and the first match wins; a null or unknown label gives -1.
int CQW_ZBinParser::GetLabelFrame(const char* label, const CQW_ZBinSpriteBookMark* bookmark) const {
    if (!label) return -1;
    const u8* cursor = m_pFirstTag;
    const u8* end = m_pImage ? m_pImage + m_uiImageSize : nullptr;
    if (bookmark) {
        const SQW_ZSpriteDef* def = bookmark->GetDefinition();
        cursor = def ? def->pFirstTag : nullptr;
        end = def ? def->pStreamEnd : nullptr;
    }
    int shown = 0;
    SQW_ZTagHeader tag;
    while (ReadTagHeader(cursor, end, &tag) && tag.usCode != eTAG_END) {
        cursor = tag.pBody + tag.uiLength;
        if (tag.usCode == eTAG_SHOW_FRAME) {
            ++shown;
        } else if (tag.usCode == eTAG_FRAME_LABEL && tag.uiLength >= 2) {
            // The label's text must end inside its tag to name anything.
            const s16 n = static_cast<s16>(Host::LoadLE16(tag.pBody));
            const char* text = reinterpret_cast<const char*>(tag.pBody + 2);
            // The sign is tested before the cast, so a stored length of 0xFFFF, which reads as -1,
            // fails instead of becoming a huge count. The zero found by memchr keeps strcasecmp
            // inside the tag.
            if (n > 0 && static_cast<u32>(n) <= tag.uiLength - 2 && std::memchr(text, 0, static_cast<size_t>(n)) &&
                strcasecmp(text, label) == 0) {
                return shown + 1;
            }
        }
    }
    return -1;
}

// Acts on the two navigation labels, then hands every label to the view, these two included.
// FRM_NAV_DIS must match as a whole, while FRM_NAV_EN may carry a number: FRM_NAV_EN3 unlocks and
// stops the movie only for the view with index 3 and changes nothing for another view. Without a
// number, or without a view, it just unlocks.
void CQW_ZBinParser::FrameLabel(const char* label) {
    static const char kDisable[] = "FRM_NAV_DIS";
    static const char kEnable[] = "FRM_NAV_EN";
    // sizeof counts the closing zero, so one is taken off: 10 characters, and the number in
    // FRM_NAV_EN3 starts at offset 10.
    const size_t enableLength = sizeof kEnable - 1;
    CQW_ZNavigationMng* navigation = m_poMovie ? m_poMovie->GetNavigationMng() : nullptr;
    CQW_ZView* view = m_poMovie ? m_poMovie->GetView() : nullptr;
    if (strcasecmp(label, kDisable) == 0) {
        if (navigation) navigation->SetLocked(true);
    } else if (strncasecmp(label, kEnable, enableLength) == 0) {
        const char* number = label + enableLength;
        if (*number == '\0' || !view) {
            if (navigation) navigation->SetLocked(false);
        } else if (std::strtol(number, nullptr, 10) == view->GetIndex()) {
            // The view's own section: navigation starts and the movie waits on this frame.
            if (navigation) navigation->SetLocked(false);
            // A full action pool must not keep the menu from waiting here: the stop then
            // comes from the engine allocator (Release gives it back there).
            CQW_ZAllocator* pools = m_poMovie->GetAllocator();
            CQW_ZAction* stop = pools ? pools->NewAction<CQW_ZActionStop>(nullptr) : nullptr;
            if (!stop) stop = NOX_NEW CQW_ZActionStop(nullptr);
            if (stop) m_poMovie->AddAction(stop);
        }
    }
    if (view) view->FrameLabel(label);
}

// Sets back the main timeline's play state alone; placed objects and the sprites' bookmarks are
// not touched here.
void CQW_ZBinParser::Rewind() {
    m_pCursor = m_pFirstTag;
    m_usMainFrame = 0;
    m_bMainStopped = 0;
    m_poCurrentSprite = nullptr;
}

u16 CQW_ZBinParser::GetTimelineFrame() const {
    return m_poCurrentSprite ? m_poCurrentSprite->GetFrame() : m_usMainFrame;
}

// The ShowFrame handler stores its number here, in the same counter that Parse and GoToFrame
// watch. Outside a sprite's parse it is the main timeline's.
void CQW_ZBinParser::SetTimelineFrame(u16 frame) {
    if (m_poCurrentSprite) {
        m_poCurrentSprite->m_usFrame = frame;
    } else {
        m_usMainFrame = frame;
    }
}
