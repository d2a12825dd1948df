/*
 * Turns the action records of a tag body into action objects. Parse hands a frame's list to
 * ParseAction with no list of its own, while the button handler passes one; that null is what
 * separates queued frame actions from a button's. ParseAction reads a code, lets the matching
 * Action method read the operands and make the object, then queues or appends it. The methods
 * share the parser's current sprite as their timeline, and the parser's overrun mark decides
 * whether a finished record is kept.
 */
#include "QuibPlayer/Parser/CQW_ZBinAction.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZActionGetURL.h"
#include "QuibPlayer/Views/CQW_ZActionGoToFrame.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionNextFrame.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZActionPrevFrame.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Views/CQW_ZActionStopSounds.h"

namespace {

enum : u8 {
    kEND = 0x00,
    kNEXT_FRAME = 0x04,
    kPREV_FRAME = 0x05,
    kPLAY = 0x06,
    kSTOP = 0x07,
    kSTOP_SOUNDS = 0x09,
    kGO_TO_FRAME = 0x81,
    kGET_URL = 0x83,
    kGO_TO_LABEL = 0x8C,
};

}  // namespace

int CQW_ZBinAction::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_DO_ACTION) return 0;
    const u8* cursor = tag->pBody;
    ParseAction(&cursor, nullptr);
    return 1;
}

// The movie's own allocator comes first, the shared one second. Both may be missing, so callers
// test the result.
CQW_ZAllocator* CQW_ZBinAction::Pools() const {
    CQW_ZAllocator* pools = m_poMovie ? m_poMovie->GetAllocator() : nullptr;
    return pools ? pools : CQW_ZAllocator::s_poAllocator;
}

void CQW_ZBinAction::ParseAction(const u8** cursor, CQW_ZAction** list) {
    for (;;) {
        // A list that runs into the body's end ends there (the reader answers 0).
        const u8 code = static_cast<u8>(ReadInt8(cursor));
        if (code == kEND) return;
        CQW_ZAction* action = nullptr;
        switch (code) {
        case kNEXT_FRAME: action = ActionNextFrame(cursor); break;
        case kPREV_FRAME: action = ActionPrevFrame(cursor); break;
        case kPLAY: action = ActionPlay(cursor); break;
        // Without a list the Stop belongs to a frame, which lets ActionStop mark the sprite at
        // once.
        case kSTOP: action = ActionStop(cursor, list == nullptr); break;
        case kSTOP_SOUNDS: action = ActionStopSounds(cursor); break;
        case kGO_TO_FRAME: action = ActionGoToFrame(cursor); break;
        case kGET_URL: action = ActionGetURL(cursor); break;
        case kGO_TO_LABEL: action = ActionGoToLabel(cursor); break;
        default:
            // Unknown: a long record steps over its operands by their length, a short
            // one is its code alone.
            if (code >= 0x80) {
                // Taken as unsigned, so a long length cannot turn negative. Bytes 9D 02 00 AA BB
                // give length 2: AA and BB are skipped and the next code follows. A length past
                // the body's end leaves the cursor there, and the next code then reads as 0 and
                // closes the list.
                const u16 length = static_cast<u16>(ReadInt16(cursor));
                Take(cursor, length);
            }
            break;
        }
        // No action means an unknown code or one that could not be made. The operands are already
        // read by then, so the cursor stands on the next record.
        if (!action) continue;
        // A record whose operands run past the body is not one.
        if (m_poParser->HasBodyOverrun()) {
            // Operands that did not fit were read as zero or null, so a cut GoToFrame would jump
            // to frame 0. The action is given back and reading stops; those added before it stay.
            action->Release(m_poMovie);
            return;
        }
        if (!list) {
            if (m_poMovie) {
                m_poMovie->AddAction(action);
            } else {
                // Without a movie there is no queue to own the action, so it is released at once.
                action->Release(nullptr);
            }
            continue;
        }
        // The new action becomes the tail, and the walk below relies on the tail's link being
        // null.
        action->SetNext(nullptr);
        if (!*list) {
            *list = action;
            continue;
        }
        // Appending at the tail keeps the actions in the order of their records.
        CQW_ZAction* last = *list;
        while (last->GetNext()) last = last->GetNext();
        last->SetNext(action);
    }
}

CQW_ZAction* CQW_ZBinAction::ActionNextFrame(const u8**) {
    CQW_ZAllocator* pools = Pools();
    return pools ? pools->NewAction<CQW_ZActionNextFrame>(m_poParser->GetCurrentSprite()) : nullptr;
}

CQW_ZAction* CQW_ZBinAction::ActionPrevFrame(const u8**) {
    CQW_ZAllocator* pools = Pools();
    return pools ? pools->NewAction<CQW_ZActionPrevFrame>(m_poParser->GetCurrentSprite()) : nullptr;
}

CQW_ZAction* CQW_ZBinAction::ActionPlay(const u8**) {
    CQW_ZAllocator* pools = Pools();
    return pools ? pools->NewAction<CQW_ZActionPlay>(m_poParser->GetCurrentSprite()) : nullptr;
}

CQW_ZAction* CQW_ZBinAction::ActionStop(const u8**, bool frameAction) {
    CQW_ZBinSpriteBookMark* sprite = m_poParser->GetCurrentSprite();
    // A sprite that stops on the frame it is shown first must not show a second one
    // before the queue runs.
    if (frameAction && sprite && sprite->GetTime() < 0.0f) sprite->SetStop(true);
    CQW_ZAllocator* pools = Pools();
    return pools ? pools->NewAction<CQW_ZActionStop>(sprite) : nullptr;
}

// Made on the heap and not from the pools, so it does not depend on Pools finding an allocator.
CQW_ZAction* CQW_ZBinAction::ActionStopSounds(const u8**) {
    return NOX_NEW CQW_ZActionStopSounds(m_poParser->GetCurrentSprite());
}

CQW_ZAction* CQW_ZBinAction::ActionGoToFrame(const u8** cursor) {
    ReadInt16(cursor);  // the operands' length
    // Operand bytes 02 00 05 00 are length 2, then frame 5.
    const u16 frame = static_cast<u16>(ReadInt16(cursor));
    CQW_ZAllocator* pools = Pools();
    return pools ? pools->NewAction<CQW_ZActionGoToFrame>(m_poParser->GetCurrentSprite(), frame) : nullptr;
}

CQW_ZAction* CQW_ZBinAction::ActionGetURL(const u8** cursor) {
    ReadInt16(cursor);
    const char* url = ReadString(cursor);
    const char* target = ReadString(cursor);
    CQW_ZAllocator* pools = Pools();
    CQW_ZActionGetURL* action = pools ? pools->NewAction<CQW_ZActionGetURL>(m_poParser->GetCurrentSprite()) : nullptr;
    // When Set refuses the strings the action goes back to the movie, and the null answer makes
    // ParseAction pass on to the next record.
    if (action && !action->Set(url, target)) {
        action->Release(m_poMovie);
        action = nullptr;
    }
    return action;
}

CQW_ZAction* CQW_ZBinAction::ActionGoToLabel(const u8** cursor) {
    ReadInt16(cursor);
    const char* label = ReadString(cursor);
    CQW_ZAllocator* pools = Pools();
    CQW_ZActionGoToLabel* action = pools ? pools->NewActionGoToLabel(m_poParser->GetCurrentSprite()) : nullptr;
    // SetLabel keeps at most 15 characters.
    if (action) action->SetLabel(label);
    return action;
}
