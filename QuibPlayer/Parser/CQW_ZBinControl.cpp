/*
 * Passes a label to the parser and a background colour to the display list, and turns an export
 * table into names held by the character manager. CQW_ZBinDisplayList looks those names up when it
 * places a character. Parse answers 1 for a tag it took, even when there was nothing to do with
 * it, and 0 for a tag it leaves to the next handler.
 */
#include "QuibPlayer/Parser/CQW_ZBinControl.h"

#include <cstring>

#include "Core/GColor.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/QW_RGB.h"
#include "QuibPlayer/Display/SQW_ZSpriteDef.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZBinControl::Parse(const SQW_ZTagHeader* tag) {
    const u8* cursor = tag->pBody;
    switch (tag->usCode) {
    case CQW_ZBinParser::eTAG_FRAME_LABEL:
        // A label that does not end inside its tag names nothing.
        if (const char* label = ReadString(&cursor)) m_poParser->FrameLabel(label);
        return 1;
    case CQW_ZBinParser::eTAG_SET_BACKGROUND_COLOR: {
        QW_RGB color;
        ReadColor(&cursor, &color);
        if (CQW_ZDisplayList* list = m_poMovie ? m_poMovie->GetDisplayList() : nullptr) list->SetBackgroundColor(color);
        return 1;
    }
    case CQW_ZBinParser::eTAG_EXPORT_ASSETS:
        ExportAssets(tag);
        return 1;
    default:
        return 0;
    }
}

// Walks the sprite's tags once and counts them by kind. One frame, one placement, at most one
// stream head and nothing else make a wrapper; a second placement or any other tag gives 0. A
// placement that is too short or carries no character also gives 0, so the caller can read 0 as
// "keep the sprite's own id".
u16 CQW_ZBinControl::WrappedCharacter(const u8* cursor, const u8* end) {
    int frames = 0, placements = 0, streams = 0, others = 0;
    u16 placed = 0;
    SQW_ZTagHeader tag;
    while (CQW_ZBinParser::ReadTagHeader(cursor, end, &tag) && tag.usCode != CQW_ZBinParser::eTAG_END) {
        cursor = tag.pBody + tag.uiLength;
        switch (tag.usCode) {
        case CQW_ZBinParser::eTAG_SHOW_FRAME: ++frames; break;
        case CQW_ZBinParser::eTAG_SOUND_STREAM_HEAD2: ++streams; break;
        case CQW_ZBinParser::eTAG_PLACE_OBJECT:
            ++placements;
            if (tag.uiLength >= 2) placed = Host::LoadLE16(tag.pBody);
            break;
        case CQW_ZBinParser::eTAG_PLACE_OBJECT2:
            ++placements;
            if (tag.uiLength >= 5 && (tag.pBody[0] & 0x02)) placed = Host::LoadLE16(tag.pBody + 3);
            break;
        default: ++others; break;
        }
    }
    return frames == 1 && placements == 1 && streams <= 1 && others == 0 ? placed : 0;
}

void CQW_ZBinControl::ExportAssets(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    CQW_ZExportAssets* table = characters->GetExportedAssets();
    const u8* cursor = tag->pBody;
    const u16 count = static_cast<u16>(ReadInt16(&cursor));
    for (u16 e = 0; e < count && !m_poParser->HasBodyOverrun(); ++e) {
        u16 id = static_cast<u16>(ReadInt16(&cursor));
        const u16 length = static_cast<u16>(ReadInt16(&cursor));
        const u8* name = Take(&cursor, length);
        if (!name) return;
        // The sprite has to be defined before this tag to be looked into. An id with no character
        // yet, or with one that is not a sprite, is kept as read.
        CQW_ZCharacter* character = characters->GetCharacter(id);
        const SQW_ZSpriteDef* definition = character && character->GetType() == CQW_ZCharacter::eTYPE_SPRITE
                                               ? character->GetDefinition()
                                               : nullptr;
        // The name moves to what the sprite shows: if sprite 12 only places character 7, it is
        // stored under 7, and a later export of 7 is skipped by the test below.
        if (definition && definition->usFrameCount == 1) {
            if (const u16 wrapped = WrappedCharacter(definition->pFirstTag, definition->pStreamEnd)) id = wrapped;
        }
        if (table->GetName(id) || table->usCount >= CQW_ZExportAssets::kMaxAssets) continue;
        CQW_ZExportAssets::SAsset& asset = table->asAssets[table->usCount++];
        asset.usId = id;
        // The name ends at its zero, at the entry's end or at 23 characters.
        size_t n = 0;
        while (n < length && n < CQW_ZExportAssets::kNameSize - 1u && name[n]) ++n;
        std::memcpy(asset.szName, name, n);
        asset.szName[n] = '\0';
    }
}
