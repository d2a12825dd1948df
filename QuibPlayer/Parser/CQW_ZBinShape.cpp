/*
 * Turns the body of a shape definition tag into a CQW_ZShape in the movie's character table. Parse
 * picks out the shape tags and gives them to DefineShape, which reads the id, the bounds, both
 * style lists and then the outline records in body order. The style list readers serve the shape's
 * opening lists and, through StyleChangedRecord, the lists an outline record may bring. All of
 * them move one cursor, so a read left out or moved shifts everything after it. Counts from the
 * file are cut to what the rest of the body could hold before memory is taken.
 */
#include "QuibPlayer/Parser/CQW_ZBinShape.h"

#include "Core/GMatrix2D.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Shapes/CQW_ZFillStyle.h"
#include "QuibPlayer/Shapes/CQW_ZGradient.h"
#include "QuibPlayer/Shapes/CQW_ZLineStyle.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Shapes/CQW_ZShapeRecord.h"

namespace {

// Follows movie, player and engine to the render device; a null at any step falls back to the
// first hardware device.
NOX::CRenderDevice* DeviceOf(const CQW_ZFlashFile* movie) {
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    NOX::CRenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    return device ? device : NOX::g_pFirstHardwareRenderDevice;
}

}  // namespace

// The answer is 1 even when DefineShape skips the shape, because the tag is still this handler's
// and need not be offered further.
int CQW_ZBinShape::Parse(const SQW_ZTagHeader* tag) {
    switch (tag->usCode) {
    case CQW_ZBinParser::eTAG_DEFINE_SHAPE:
    case CQW_ZBinParser::eTAG_DEFINE_SHAPE2:
    case CQW_ZBinParser::eTAG_DEFINE_SHAPE3:
        DefineShape(tag);
        return 1;
    default:
        return 0;
    }
}

CQW_ZGradient* CQW_ZBinShape::ReadGradient(const u8** cursor) const {
    const u8 count = static_cast<u8>(ReadInt8(cursor));
    // The count is one byte, at most 255, so the fixed array holds every stop. The stops are read
    // before the gradient is made, which leaves the cursor behind them even when the allocation
    // fails.
    CQW_ZGradient::SStop stops[256];
    for (unsigned int i = 0; i < count; ++i) {
        stops[i].ucRatio = static_cast<u8>(ReadInt8(cursor));
        ReadColor(cursor, &stops[i].oColor);
    }
    CQW_ZGradient* gradient = NOX_NEW CQW_ZGradient();
    if (gradient && !gradient->SetStops(count, stops)) {
        NOX::NoxDelete(gradient, NOX::gmem, __FILE__, __LINE__, __func__);
        gradient = nullptr;
    }
    return gradient;
}

void CQW_ZBinShape::FillStyle(const u8** cursor, CQW_ZFillStyle* style) const {
    const s32 type = ReadInt8(cursor);
    NOX::GMatrix2D matrix;
    switch (type) {
    case CQW_ZFillStyle::eFILL_SOLID: {
        QW_RGB color;
        ReadColor(cursor, &color);
        style->SetStyle(type, color);
        break;
    }
    case CQW_ZFillStyle::eFILL_LINEAR_GRADIENT:
    case CQW_ZFillStyle::eFILL_RADIAL_GRADIENT:
        // The matrix lies before the stops in the body, so it is read in a statement of its own. A
        // null gradient is still handed to the style along with its type and matrix.
        ReadMatrix(cursor, &matrix);
        style->SetStyle(type, matrix, ReadGradient(cursor));
        break;
    default:
        if (!CQW_ZFillStyle::IsBitmap(type)) break;
        {
            const u16 bitmap = static_cast<u16>(ReadInt16(cursor));
            ReadMatrix(cursor, &matrix);
            style->SetStyle(type, matrix, bitmap, m_poMovie ? m_poMovie->GetCharacterMng() : nullptr);
        }
        break;
    }
}

CQW_ZFillStyle* CQW_ZBinShape::ReadFillStyles(const u8** cursor, u16* count) const {
    u16 n = static_cast<u16>(ReadInt16(cursor));
    // Every record takes at least its type byte: a count beyond the body is damage.
    if (n > Remaining(*cursor)) n = static_cast<u16>(Remaining(*cursor));
    *count = 0;
    // The count is already 0 here and is set again only once the styles exist, so a null list goes
    // with a count of 0.
    if (n == 0) return nullptr;
    CQW_ZFillStyle* styles = NOX::NoxNewA<CQW_ZFillStyle>(n, __FILE__, __LINE__, __func__, 8);
    if (!styles) return nullptr;
    for (u16 i = 0; i < n; ++i) FillStyle(cursor, &styles[i]);
    *count = n;
    return styles;
}

CQW_ZLineStyle* CQW_ZBinShape::ReadLineStyles(const u8** cursor, u16* count) const {
    u16 n = static_cast<u16>(ReadInt16(cursor));
    // A line style takes six bytes, two for the width and four for the colour. A count of 10 with
    // 32 bytes left becomes 5.
    if (n > Remaining(*cursor) / 6) n = static_cast<u16>(Remaining(*cursor) / 6);
    *count = 0;
    if (n == 0) return nullptr;
    CQW_ZLineStyle* styles = NOX::NoxNewA<CQW_ZLineStyle>(n, __FILE__, __LINE__, __func__, 4);
    if (!styles) return nullptr;
    for (u16 i = 0; i < n; ++i) {
        const u16 width = static_cast<u16>(ReadInt16(cursor));
        QW_RGB color;
        ReadColor(cursor, &color);
        styles[i] = CQW_ZLineStyle(color, width);
    }
    *count = n;
    return styles;
}

// Reads the flags byte itself, so the cursor must still stand on the record's first byte. The
// fields follow in the order of their bits, from 0x04 upwards: flags 0x0C mean a move and then a
// fill 0 index.
CQW_ZStyleChangeRecord* CQW_ZBinShape::StyleChangedRecord(const u8** cursor) const {
    const u8 flags = static_cast<u8>(ReadInt8(cursor));
    CQW_ZStyleChangeRecord* record = NOX_NEW CQW_ZStyleChangeRecord();
    if (!record) return nullptr;
    if (flags & 0x04) {
        const float x = ReadFloat(cursor);
        const float y = ReadFloat(cursor);
        record->SetMove(x, y);
    }
    if (flags & 0x08) {
        record->bHasFill0 = 1;
        record->usFill0 = static_cast<u16>(ReadInt16(cursor));
    }
    if (flags & 0x10) {
        record->bHasFill1 = 1;
        record->usFill1 = static_cast<u16>(ReadInt16(cursor));
    }
    if (flags & 0x20) {
        record->bHasLine = 1;
        record->usLine = static_cast<u16>(ReadInt16(cursor));
    }
    // New lists have the same form as the shape's opening ones, fills before lines, each with its
    // own count.
    if (flags & 0x40) {
        record->poNewFills = ReadFillStyles(cursor, &record->usNewFillCount);
        record->poNewLines = ReadLineStyles(cursor, &record->usNewLineCount);
    }
    return record;
}

void CQW_ZBinShape::DefineShape(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // Id 0 names nothing a placement could show.
    if (id == 0 || characters->Exist(id)) return;
    const float left = static_cast<float>(ReadInt32(&cursor));
    const float top = static_cast<float>(ReadInt32(&cursor));
    const float right = static_cast<float>(ReadInt32(&cursor));
    const float bottom = static_cast<float>(ReadInt32(&cursor));
    CQW_ZShape* shape = NOX_NEW CQW_ZShape(characters, id, DeviceOf(m_poMovie));
    if (!Registered(shape, characters)) return;
    shape->SetBounds(left, top, right, bottom);
    // One variable serves both lists: each reader resets it, and the fill count has been handed
    // over before the lines are read.
    u16 count = 0;
    CQW_ZFillStyle* fills = ReadFillStyles(&cursor, &count);
    shape->SetFillStyles(count, fills);
    CQW_ZLineStyle* lines = ReadLineStyles(&cursor, &count);
    shape->SetLineStyles(count, lines);

    const u16 n = static_cast<u16>(ReadInt16(&cursor));
    // The count is the records plus one; each record is at least one byte.
    u32 records = n > 1 ? n - 1u : 0u;
    // A count of 5 means four records, while 0 and 1 both mean none and do not wrap below zero.
    // The cut keeps a damaged count from sizing the array.
    if (records > Remaining(cursor)) records = Remaining(cursor);
    if (records == 0) return;
    CQW_ZShapeRecord** array = NOX::NoxNewA<CQW_ZShapeRecord*>(records, __FILE__, __LINE__, __func__, 8);
    if (!array) return;
    u32 kept = 0;
    for (u32 i = 0; i < records; ++i) {
        // The first byte is read through a copy, so the cursor moves past it only in the edge
        // branches.
        const u8* at = cursor;
        const u8 kind = static_cast<u8>(ReadInt8(&at));
        CQW_ZShapeRecord* record = nullptr;
        // Bit 0x80 marks an edge and 0x40 then a straight one: 0xC0 starts a straight edge, 0x80 a
        // curved one, and 0x0C a style change.
        if (!(kind & 0x80)) {
            record = StyleChangedRecord(&cursor);
        } else if (kind & 0x40) {
            cursor = at;
            const float dx = ReadFloat(&cursor);
            const float dy = ReadFloat(&cursor);
            record = NOX_NEW CQW_ZStraightEdgeRecord(dx, dy);
        } else {
            cursor = at;
            const float cdx = ReadFloat(&cursor);
            const float cdy = ReadFloat(&cursor);
            const float adx = ReadFloat(&cursor);
            const float ady = ReadFloat(&cursor);
            record = NOX_NEW CQW_ZCurvedEdgeRecord(cdx, cdy, adx, ady);
        }
        // A record that could not be made leaves no null gap: the array stays dense and kept
        // counts what it holds.
        if (record) array[kept++] = record;
    }
    // The 16-bit file count less one bounds kept at 65534, so the cast loses nothing.
    shape->SetRecords(static_cast<u16>(kept), array);
}
