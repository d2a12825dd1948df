/*
 * Builds the movie's static texts and edit fields from their definition tags. Both paths read the
 * id first, skip one that is 0 or already defined, register the new character and then fill it in.
 * Static text records name their strings by key: KeyId turns the key into an id, which is looked
 * up in the movie's dictionary or the player's text manager. Fonts are found by name through the
 * player. Optional fields are announced by flag bits, so the reads must keep the order of the
 * body.
 */
#include "QuibPlayer/Parser/CQW_ZBinText.h"

#include <cstring>

#include "Core/GMatrix2D.h"
#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/QW_RGB.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZText.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/QUIB.h"

int CQW_ZBinText::Parse(const SQW_ZTagHeader* tag) {
    switch (tag->usCode) {
    case CQW_ZBinParser::eTAG_DEFINE_TEXT:
    case CQW_ZBinParser::eTAG_DEFINE_TEXT2:
        DefineText(tag);
        return 1;
    case CQW_ZBinParser::eTAG_DEFINE_EDIT_TEXT:
        DefineEditText(tag);
        return 1;
    default:
        return 0;
    }
}

// Keys are cut to 127 characters, so two that differ only after that share an id. The terminator
// is written by hand because strncpy adds none when the key fills the space. A null key counts as
// an empty one.
s32 CQW_ZBinText::KeyId(const char* key) {
    char cut[128];
    std::strncpy(cut, key ? key : "", sizeof cut - 1);
    cut[sizeof cut - 1] = '\0';
    return static_cast<s32>(QBID(cut));
}

CQW_ZFont* CQW_ZBinText::GetFont(const char* name) const {
    CQW_ZPlayer* player = m_poMovie ? m_poMovie->GetPlayer() : nullptr;
    // A null name or a movie without a player gives no font, and the callers carry on with null.
    if (!name || !player) return nullptr;
    return player->GetFontMng().GetFont(name);
}

void CQW_ZBinText::DefineText(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    if (id == 0 || characters->Exist(id)) return;
    const float left = static_cast<float>(ReadInt32(&cursor));
    const float top = static_cast<float>(ReadInt32(&cursor));
    const float right = static_cast<float>(ReadInt32(&cursor));
    const float bottom = static_cast<float>(ReadInt32(&cursor));
    NOX::GMatrix2D matrix;
    ReadMatrix(&cursor, &matrix);
    ReadInt16(&cursor);  // not used
    const u16 n = static_cast<u16>(ReadInt16(&cursor));
    CQW_ZText* text = NOX_NEW CQW_ZText(characters, id);
    if (!Registered(text, characters)) return;
    text->SetBounds(left, top, right, bottom);
    text->SetTextMatrix(matrix);

    // The count is the records plus one; each record takes at least three bytes.
    u32 count = n > 1 ? n - 1u : 0u;
    // For example, a stored count of 20 means 19 records, and 30 bytes left cut that to 10.
    if (count > Remaining(cursor) / 3) count = Remaining(cursor) / 3;
    // The text stays in the table with its bounds and matrix, but without records.
    if (count == 0) return;
    CQW_ZText::SQW_ZTextRecord* records =
        NOX::NoxNewA<CQW_ZText::SQW_ZTextRecord>(count, __FILE__, __LINE__, __func__, 8);
    if (!records) return;
    CQW_ZTextDictionary* dictionary = m_poMovie->GetTextDictionary();
    CQW_ZPlayer* player = m_poMovie->GetPlayer();
    // Every record gets complete defaults first, because the loop below sets only what the flags
    // announce. A record without a colour is opaque white, and one with neither dictionary nor
    // player keeps the undefined text.
    for (u32 i = 0; i < count; ++i) {
        CQW_ZText::SQW_ZTextRecord& r = records[i];
        r.poDictionary = dictionary;
        r.iTextId = 0;
        r.pwszText = QUIB::UNDEFINED_TEXT;
        r.poFont = nullptr;
        r.sXOffset = r.sYOffset = 0;
        r.oColor = QW_RGB{255, 255, 255, 255};
        r.usHeight = 0;
    }
    for (u32 i = 0; i < count; ++i) {
        CQW_ZText::SQW_ZTextRecord& r = records[i];
        const u8 flags = static_cast<u8>(ReadInt8(&cursor));
        // Bit 0x08 announces two fields that lie apart: the font name here and the height after
        // the offsets. Flags 0x0D therefore read name, colour, x offset and height, and then the
        // key, which has no flag.
        if (flags & 0x08) r.poFont = GetFont(ReadString(&cursor));
        if (flags & 0x04) ReadColor(&cursor, &r.oColor);
        if (flags & 0x01) r.sXOffset = ReadInt16(&cursor);
        if (flags & 0x02) r.sYOffset = ReadInt16(&cursor);
        if (flags & 0x08) r.usHeight = static_cast<u16>(ReadInt16(&cursor));
        r.iTextId = KeyId(ReadString(&cursor));
        // The movie's own dictionary goes first; the player's text manager is asked only when the
        // movie has none.
        if (dictionary) r.pwszText = dictionary->GetString(r.iTextId, 0);
        else if (player) r.pwszText = player->GetTextMng().GetString(r.iTextId, 0);
    }
    text->SetRecords(static_cast<u16>(count), records);
}

void CQW_ZBinText::DefineEditText(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    if (id == 0 || characters->Exist(id)) return;
    TQW_Rect<float> rect;
    rect.left = static_cast<float>(ReadInt32(&cursor));
    rect.top = static_cast<float>(ReadInt32(&cursor));
    rect.right = static_cast<float>(ReadInt32(&cursor));
    rect.bottom = static_cast<float>(ReadInt32(&cursor));
    const u16 flags = static_cast<u16>(ReadInt16(&cursor));
    CQW_ZEditText* field = NOX_NEW CQW_ZEditText(id, characters);
    if (!Registered(field, characters)) return;
    field->SetRect(&rect);
    // This is a reference into the field, so the assignments below change the field itself.
    CQW_ZEditText::SFlags& f = field->GetFlags();
    f.bWordWrap = (flags & eEDIT_WORD_WRAP) ? 1 : 0;
    f.bMultiline = (flags & eEDIT_MULTILINE) ? 1 : 0;
    f.bPassword = (flags & eEDIT_PASSWORD) ? 1 : 0;
    f.bReadOnly = (flags & eEDIT_READ_ONLY) ? 1 : 0;
    f.bAutoSize = (flags & eEDIT_AUTO_SIZE) ? 1 : 0;
    f.bNoSelect = (flags & eEDIT_NO_SELECT) ? 1 : 0;
    f.bBorder = (flags & eEDIT_BORDER) ? 1 : 0;
    f.bUseOutlines = (flags & eEDIT_USE_OUTLINES) ? 1 : 0;

    if (flags & eEDIT_HAS_FONT) {
        // Name and height are both read before the font is tested, so an unknown font does not
        // shift the fields behind it.
        CQW_ZFont* font = GetFont(ReadString(&cursor));
        const u16 height = static_cast<u16>(ReadInt16(&cursor));
        if (font) {
            font->SetHeight(height);
            // The division is done in whole numbers: a height of 250 gives 12, to which the
            // configured shadow offset is added. Height and shadow are set on the font object, not
            // on the field.
            const float offset = static_cast<float>(height / 20);
            font->SetShadowOffset(NOX::GVector2(offset + CQW_ZPlayerCfg::s_vTxtShadowsOff.x,
                                                offset + CQW_ZPlayerCfg::s_vTxtShadowsOff.y));
        }
        field->SetFont(font);
    }
    if (flags & eEDIT_HAS_COLOR) {
        QW_RGB c;
        ReadColor(&cursor, &c);
        field->SetColor(c.r, c.g, c.b, c.a);
    }
    // The length limit is read and dropped, only to bring the cursor to the layout.
    if (flags & eEDIT_HAS_MAX_LENGTH) ReadInt16(&cursor);
    if (flags & eEDIT_HAS_LAYOUT) {
        const s8 align = ReadInt8(&cursor);
        // 1 aligns right and 2 centres; any other value, negative ones included, aligns left.
        field->SetAlign(align == 1 ? CQW_ZFont::eALIGN_RIGHT : align == 2 ? CQW_ZFont::eALIGN_CENTER
                                                                            : CQW_ZFont::eALIGN_LEFT);
        const u16 leftMargin = static_cast<u16>(ReadInt16(&cursor));
        const u16 rightMargin = static_cast<u16>(ReadInt16(&cursor));
        const u16 indent = static_cast<u16>(ReadInt16(&cursor));
        const u16 leading = static_cast<u16>(ReadInt16(&cursor));
        field->SetLayout(leftMargin, rightMargin, indent, leading);
    }
    // This string has no flag of its own and must be passed before the initial text can be read.
    ReadString(&cursor);  // the variable name
    if (flags & eEDIT_HAS_TEXT) {
        const char* key = ReadString(&cursor);
        // A null key sets an empty text instead of passing null on.
        field->GetTextEntry().SetText(key ? key : "", 0);
    }
}
