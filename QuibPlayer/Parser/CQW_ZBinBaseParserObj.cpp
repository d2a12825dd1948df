/*
 * Decodes the values in a tag body for the parser's handlers. The readers get their bytes through
 * Take, the one place that checks the body's end, moves the cursor and marks an overrun. After a
 * failed Take the cursor is at the end, so later reads of one byte or more fail too and a handler
 * can read a whole record before checking.
 */
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

#include <cstring>

#include "Core/GMatrix2D.h"
#include "Core/NoxNew.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/QW_RGB.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"

int CQW_ZBinBaseParserObj::Parse(const SQW_ZTagHeader*) { return 0; }

const u8* CQW_ZBinBaseParserObj::Take(const u8** cursor, u32 n) const {
    const u8* end = m_poParser->GetBodyEnd();
    const u8* at = *cursor;
    // The bytes left are compared with n before the cursor moves, so no pointer past the end is
    // formed. With 3 bytes left, n = 4 fails and gives up those 3 as well; n = 0 succeeds even at
    // the end.
    if (!at || !end || at > end || static_cast<size_t>(end - at) < n) {
        *cursor = end;
        m_poParser->MarkBodyOverrun();
        return nullptr;
    }
    *cursor = at + n;
    return at;
}

s8 CQW_ZBinBaseParserObj::ReadInt8(const u8** cursor) const {
    const u8* p = Take(cursor, 1);
    return p ? static_cast<s8>(p[0]) : 0;
}

s16 CQW_ZBinBaseParserObj::ReadInt16(const u8** cursor) const {
    const u8* p = Take(cursor, 2);
    return p ? static_cast<s16>(Host::LoadLE16(p)) : 0;
}

s32 CQW_ZBinBaseParserObj::ReadInt32(const u8** cursor) const {
    const u8* p = Take(cursor, 4);
    return p ? static_cast<s32>(Host::LoadLE32(p)) : 0;
}

float CQW_ZBinBaseParserObj::ReadFloat(const u8** cursor) const {
    const u8* p = Take(cursor, 4);
    return p ? Host::LoadLEFloat(p) : 0.0f;
}

u32 CQW_ZBinBaseParserObj::Remaining(const u8* cursor) const {
    const u8* end = m_poParser->GetBodyEnd();
    // A null or overrun cursor counts as 0 left, which ends loops that run while bytes remain.
    return cursor && end && cursor <= end ? static_cast<u32>(end - cursor) : 0;
}

bool CQW_ZBinBaseParserObj::Registered(CQW_ZCharacter* character, CQW_ZCharacterMng* table) {
    if (!character) return false;
    // The table took the character only if its id leads back to this same object. Otherwise it is
    // deleted here, and the caller must not use the pointer after false.
    if (table && table->GetCharacter(character->GetId()) == character) return true;
    NOX::NoxDelete(character, NOX::gmem, __FILE__, __LINE__, __func__);
    return false;
}

const char* CQW_ZBinBaseParserObj::ReadString(const u8** cursor) const {
    const u8* count = Take(cursor, 2);
    if (!count) return nullptr;
    // The count includes the closing zero: 03 00 'H' 'i' 00 is n = 3 and the text "Hi". FF FF is
    // -1 and is refused.
    const s16 n = static_cast<s16>(Host::LoadLE16(count));
    const u8* text = n > 0 ? Take(cursor, static_cast<u32>(n)) : nullptr;
    if (!text || !std::memchr(text, 0, static_cast<size_t>(n))) {
        // What follows a string that makes no sense cannot be read either.
        *cursor = m_poParser->GetBodyEnd();
        m_poParser->MarkBodyOverrun();
        return nullptr;
    }
    return reinterpret_cast<const char*>(text);
}

void CQW_ZBinBaseParserObj::ReadColor(const u8** cursor, QW_RGB* out) const {
    const u8* p = Take(cursor, 4);
    static const u8 kZero[4] = {0, 0, 0, 0};
    if (!p) p = kZero;
    out->r = p[0];
    out->g = p[1];
    out->b = p[2];
    out->a = p[3];
}

void CQW_ZBinBaseParserObj::ReadCXForm(const u8** cursor, CQW_ZCXForm* out) const {
    s16* terms[8] = {&out->sRedMult, &out->sGreenMult, &out->sBlueMult, &out->sAlphaMult,
                     &out->sRedAdd,  &out->sGreenAdd,  &out->sBlueAdd,  &out->sAlphaAdd};
    // Terms are read one by one, so a body that ends midway keeps the earlier terms and zeroes the
    // rest.
    for (s16* term : terms) *term = ReadInt16(cursor);
}

void CQW_ZBinBaseParserObj::ReadMatrix(const u8** cursor, NOX::GMatrix2D* out) const {
    float v[6] = {0, 0, 0, 0, 0, 0};
    // The 24 bytes are taken together: if they do not fit, all six values are 0, scales included,
    // and the result is not the identity.
    if (const u8* p = Take(cursor, 24)) {
        for (int i = 0; i < 6; ++i) v[i] = Host::LoadLEFloat(p + 4 * i);
    }
    *out = NOX::GMatrix2D();
    // The file order is not the row order: both diagonal terms come first, then the skews, and the
    // translation goes to row 3.
    out->m[0][0] = v[0];
    out->m[1][1] = v[1];
    out->m[0][1] = v[2];
    out->m[1][0] = v[3];
    out->m[3][0] = v[4];
    out->m[3][1] = v[5];
}
