/*
 * Turns placement tags into changes of one object list. The parser's current sprite selects that
 * list: the children of its placed object, or the movie's display list when there is no current
 * sprite. A placement looks up its depth, then keeps, changes or replaces what stands there; a new
 * object gets its name, its bookmark and its Init in that order. Objects come from the movie's
 * pools and go back to them through Destroy.
 */
#include "QuibPlayer/Parser/CQW_ZBinDisplayList.h"

#include "Core/GMatrix2D.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// Bits of PlaceObject2's flags byte. kMOVE alters what the tag means, while each kHAS bit says
// that its field is present in the body: 0x26 carries a character, a matrix and a name.
enum : u8 {
    kMOVE = 0x01,
    kHAS_CHARACTER = 0x02,
    kHAS_MATRIX = 0x04,
    kHAS_CXFORM = 0x08,
    kHAS_RATIO = 0x10,
    kHAS_NAME = 0x20,
    kHAS_CLIP_DEPTH = 0x40,
};

}  // namespace

int CQW_ZBinDisplayList::Parse(const SQW_ZTagHeader* tag) {
    const u8* cursor = tag->pBody;
    switch (tag->usCode) {
    case CQW_ZBinParser::eTAG_SHOW_FRAME: {
        // The body numbers the frame it ends; the counter keeps the low 16 bits. A body too
        // short for the number counts the frame on from the last.
        const u16 frame = tag->uiLength >= 4 ? static_cast<u16>(Host::LoadLE32(tag->pBody))
                                             : static_cast<u16>(m_poParser->GetTimelineFrame() + 1);
        // The parser reads this counter back after the tag to learn which frame was reached. A
        // body number of 65541 is kept as 5.
        m_poParser->SetTimelineFrame(frame);
        return 1;
    }
    case CQW_ZBinParser::eTAG_PLACE_OBJECT:
        PlaceObject(tag);
        return 1;
    case CQW_ZBinParser::eTAG_PLACE_OBJECT2:
        PlaceObject2(tag);
        return 1;
    case CQW_ZBinParser::eTAG_REMOVE_OBJECT:
        ReadInt16(&cursor);  // the character, not used
        RemoveObject(static_cast<u16>(ReadInt16(&cursor)));
        return 1;
    case CQW_ZBinParser::eTAG_REMOVE_OBJECT2:
        RemoveObject(static_cast<u16>(ReadInt16(&cursor)));
        return 1;
    default:
        return 0;
    }
}

CQW_ZPlacedObj* CQW_ZBinDisplayList::TimelineRoot() const {
    CQW_ZBinSpriteBookMark* sprite = m_poParser->GetCurrentSprite();
    return sprite ? sprite->GetPlacedObj() : nullptr;
}

// Searches one level only. Objects inside the placed sprites of this timeline are not looked at,
// so two sprites can use the same depth without meeting.
CQW_ZPlacedObj* CQW_ZBinDisplayList::GetObject(u16 depth) const {
    CQW_ZPlacedObj* root = TimelineRoot();
    CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr;
    CQW_ZPlacedObj* obj = root ? root->GetFirstChild() : (list ? list->GetFirstObj() : nullptr);
    while (obj && obj->GetDepth() != depth) obj = obj->GetNext();
    return obj;
}

CQW_ZPlacedObj* CQW_ZBinDisplayList::NewObject(u16 depth, u16 character) const {
    CQW_ZAllocator* pools = m_poMovie ? m_poMovie->GetAllocator() : nullptr;
    CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr;
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!pools || !list) return nullptr;
    CQW_ZPlacedObj* root = TimelineRoot();
    // A sprite placed inside its own timeline (itself, or through others) would place
    // itself again for ever: that placement is refused.
    for (const CQW_ZPlacedObj* above = root; above; above = above->GetParent()) {
        // While sprite 5 is parsed inside sprite 8, a placement of 5 or 8 is refused. On the main
        // timeline there is no root and nothing to compare.
        if (above->GetCharacterID() == character) return nullptr;
    }
    // An id without a character is no failure: it gets a plain placed object that carries the id.
    const CQW_ZCharacter* c = characters ? characters->GetCharacter(character) : nullptr;
    CQW_ZPlacedObj* obj = nullptr;
    if (c && c->GetType() == CQW_ZCharacter::eTYPE_BUTTON) {
        obj = pools->NewNavigationObj(depth, root, list, m_poMovie->GetNavigationMng());
    } else {
        obj = pools->NewPlacedObj(depth, root, list);
    }
    if (!obj) return nullptr;
    obj->SetCharacterID(character);
    if (root) obj->SetVisible(root->IsVisible());
    return obj;
}

void CQW_ZBinDisplayList::Destroy(CQW_ZPlacedObj* obj) const {
    if (!obj) return;
    // Uninit works on the live object, so it must come before the pool takes the object back.
    obj->Uninit();
    if (CQW_ZAllocator* pools = m_poMovie ? m_poMovie->GetAllocator() : nullptr) pools->Delete(obj);
}

// A character without a sprite definition gets no bookmark, and neither does a sprite when the
// pool has none left; the object itself stays placed.
void CQW_ZBinDisplayList::CreateBookMark(CQW_ZPlacedObj* obj) const {
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    const SQW_ZSpriteDef* definition = character ? character->GetDefinition() : nullptr;
    CQW_ZAllocator* pools = m_poMovie ? m_poMovie->GetAllocator() : nullptr;
    if (!definition || !pools) return;
    CQW_ZBinSpriteBookMark* bookmark = pools->NewBookMark();
    if (!bookmark) return;
    bookmark->Set(definition, obj, obj->GetName());
    obj->SetBookMark(bookmark);
}

// The bookmark is in place before Init runs. During a replay Init is put off, and the parser's
// InitPlacedObjects runs it afterwards for the objects that are still standing.
void CQW_ZBinDisplayList::Start(CQW_ZPlacedObj* obj) const {
    CreateBookMark(obj);
    if (!m_poParser->DoNotInitPlacedObj()) obj->Init();
}

// Has to run before Start, which hands the object's name to the bookmark. A null name leaves the
// options and the label as they were.
void CQW_ZBinDisplayList::Name(CQW_ZPlacedObj* obj, const char* name) {
    if (name) obj->SetLabel(obj->SetOptions(name));
}

const char* CQW_ZBinDisplayList::ExportedName(u16 character) const {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    return characters ? characters->GetExportedAssets()->GetName(character) : nullptr;
}

void CQW_ZBinDisplayList::PlaceObject(const SQW_ZTagHeader* tag) {
    const u8* cursor = tag->pBody;
    const u16 character = static_cast<u16>(ReadInt16(&cursor));
    const u16 depth = static_cast<u16>(ReadInt16(&cursor));
    NOX::GMatrix2D matrix;
    ReadMatrix(&cursor, &matrix);
    CQW_ZCXForm cxform = CQW_ZCXForm::Identity();
    // This tag has no flags, so its length alone tells whether a colour transform follows the
    // matrix.
    const bool hasCXForm = tag->uiLength >= 29;
    if (hasCXForm) ReadCXForm(&cursor, &cxform);

    CQW_ZPlacedObj* obj = GetObject(depth);
    bool isNew = false;
    if (!obj || obj->GetCharacterID() != character) {
        // The old object goes first and frees its place in the pool. If NewObject then gives null,
        // the depth stays empty.
        Destroy(obj);
        obj = NewObject(depth, character);
        if (!obj) return;
        isNew = true;
    } else {
        obj->ResetPosition();
    }
    obj->SetTransform(matrix);
    if (hasCXForm) obj->SetCXForm(cxform);
    // Kept or new, the object shows as its sprite does.
    if (CQW_ZPlacedObj* root = TimelineRoot()) obj->SetVisible(root->IsVisible());
    if (!isNew) return;
    Name(obj, ExportedName(character));
    Start(obj);
}

void CQW_ZBinDisplayList::PlaceObject2(const SQW_ZTagHeader* tag) {
    const u8* cursor = tag->pBody;
    // The optional fields follow one another without gaps, so they must be read in this order and
    // before any early return is considered; a field missed here would shift all those behind it.
    const u8 flags = static_cast<u8>(ReadInt8(&cursor));
    const u16 depth = static_cast<u16>(ReadInt16(&cursor));
    const u16 character = (flags & kHAS_CHARACTER) ? static_cast<u16>(ReadInt16(&cursor)) : 0;
    NOX::GMatrix2D matrix;
    if (flags & kHAS_MATRIX) ReadMatrix(&cursor, &matrix);
    CQW_ZCXForm cxform = CQW_ZCXForm::Identity();
    if (flags & kHAS_CXFORM) ReadCXForm(&cursor, &cxform);
    const u16 ratio = (flags & kHAS_RATIO) ? static_cast<u16>(ReadInt16(&cursor)) : 0;
    const char* name = nullptr;
    if (flags & kHAS_NAME) {
        name = ReadString(&cursor);
    } else if (flags & kHAS_CHARACTER) {
        name = ExportedName(character);
    }
    const u16 clipDepth = (flags & kHAS_CLIP_DEPTH) ? static_cast<u16>(ReadInt16(&cursor)) : 0;

    CQW_ZPlacedObj* existing = GetObject(depth);
    CQW_ZPlacedObj* obj = nullptr;
    bool isNew = false;
    if (!(flags & kHAS_CHARACTER)) {
        // A change of what stands at the depth; nothing there, nothing to change.
        obj = existing;
        if (!obj) return;
    } else if (!existing) {
        // A move needs something to move.
        if (flags & kMOVE) return;
        obj = NewObject(depth, character);
        if (!obj) return;
        isNew = true;
    } else if (!(flags & kMOVE) && existing->GetCharacterID() == character) {
        // Flags 0x02 with the same character keep the object: it is not started again, so a
        // sprite's timeline runs on from where it was.
        existing->ResetPosition();
        obj = existing;
    } else {
        // Reached with 0x03, even for the same character, or with 0x02 for a different one. The
        // new object is made first because the old one's transforms are copied below; if none can
        // be made, the old one stays.
        obj = NewObject(depth, character);
        if (!obj) return;
        isNew = true;
        // The new object stands where the old one stood until the tag says otherwise.
        if (existing->HasTransform()) obj->SetTransform(existing->GetTransform());
        if (existing->HasCXForm()) obj->SetCXForm(existing->GetCXForm());
        Destroy(existing);
    }
    if (flags & kHAS_MATRIX) obj->SetTransform(matrix);
    if (flags & kHAS_CXFORM) obj->SetCXForm(cxform);
    if (flags & kHAS_RATIO) obj->SetRatio(ratio);
    Name(obj, name);
    if (flags & kHAS_CLIP_DEPTH) obj->SetClipDepth(clipDepth);
    if (isNew) Start(obj);
}

void CQW_ZBinDisplayList::RemoveObject(u16 depth) { Destroy(GetObject(depth)); }
