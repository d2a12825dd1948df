/*
 * Plays a placed sprite's timeline and answers hit tests over its children. The play position
 * lives in the bookmark of the placed object handed in, so one sprite serves many placements. A
 * placement without bookmark, movie or parser does not advance.
 */
#include "QuibPlayer/Display/CQW_ZSprite.h"

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZSprite::CQW_ZSprite(CQW_ZCharacterMng* owner, u16 id, const SQW_ZSpriteDef& definition)
    : CQW_ZCharacter(owner, id), m_oDefinition(definition) {
    SetType(eTYPE_SPRITE);
}

void CQW_ZSprite::Frame(CQW_ZPlacedObj* obj, float dt) {
    CQW_ZBinSpriteBookMark* bookmark = obj ? obj->GetBookMark() : nullptr;
    CQW_ZDisplayList* list = obj ? obj->GetDisplayList() : nullptr;
    CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    CQW_ZBinParser* parser = movie ? movie->GetParser() : nullptr;
    if (!bookmark || !parser || bookmark->IsStopped()) return;
    float remaining = bookmark->GetTime() - dt;
    // The bookmark holds the time left before the next frame. At 25 frames a second, 0.01 left and
    // a dt of 0.03 give -0.02, so one frame is parsed and 0.02 is stored. After a long dt the
    // value stays negative, and later calls parse one frame each until it has caught up.
    if (remaining < 0.0f) {
        remaining += 1.0f / parser->GetFrameRate();
        if (parser->Parse(bookmark) == -1) {
            // The end of the stream: the timeline starts again from nothing.
            obj->UninitAllChildren();
            // Parsed again in the same call, so the first frame follows the last without a call
            // that shows no children.
            parser->Parse(bookmark);
        }
        if (m_oDefinition.usFrameCount == 1) bookmark->SetStop(true);
    }
    bookmark->SetTime(remaining);
}

bool CQW_ZSprite::Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                               NOX::GVector2* out) {
    bool found = false;
    NOX::GVector2 best(0.0f, 0.0f);
    float bestDistance = 0.0f;
    for (CQW_ZPlacedObj* child = obj ? obj->GetFirstChild() : nullptr; child; child = child->GetNext()) {
        CQW_ZCharacter* character = child->GetCharacter();
        if (!character) continue;
        if (!out) {
            if (character->Intersection(child, origin, direction, nullptr)) return true;
            continue;
        }
        NOX::GVector2 hit;
        if (!character->Intersection(child, origin, direction, &hit)) continue;
        const float distance = (hit.x - origin.x) * (hit.x - origin.x) + (hit.y - origin.y) * (hit.y - origin.y);
        // Squared distances order the hits as real ones would; on a tie the earlier child stays.
        if (!found || distance < bestDistance) {
            best = hit;
            bestDistance = distance;
        }
        found = true;
    }
    // found is only set with a non-null out, since the other path returns inside the loop. On a
    // miss out is untouched.
    if (found) *out = best;
    return found;
}

bool CQW_ZSprite::IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) {
    for (CQW_ZPlacedObj* child = obj ? obj->GetFirstChild() : nullptr; child; child = child->GetNext()) {
        if (child->GetCharacter() && child->GetCharacter()->IsPointInside(child, point)) return true;
    }
    return false;
}

void CQW_ZSprite::GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) {
    NOX::GVector2 sum(0.0f, 0.0f), w(0.0f, 0.0f);
    unsigned int count = 0;
    for (CQW_ZPlacedObj* child = obj ? obj->GetFirstChild() : nullptr; child; child = child->GetNext()) {
        if (child->GetCharacter()) child->GetCharacter()->GetMiddlePoint(child, &w);
        sum.Set(sum.x + w.x, sum.y + w.y);
        ++count;
    }
    if (count == 0 || !out) return;
    out->Set(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count));
}
