/*
 * Holds a text field's font, colour, margins and rectangle, and turns its current string into
 * laid-out text blocks on demand. Draw and GetTextRect both go through GetInstantiedText, which
 * keeps an object's block until its text entry is marked as changed. Static blocks are chained on
 * this character and shared by the address of their string, while dynamic and semistatic ones are
 * made for a single placed object and go back through DeleteText. Hit tests and the middle point
 * use the field's rectangle, not the extent of the text.
 */
#include "QuibPlayer/Text/CQW_ZEditText.h"

#include <cstring>

#include "Core/GMatrix2D.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "QuibPlayer/Text/CQW_ZGfxDynamicText.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"

namespace {

CQW_ZFlashFile* MovieOf(const CQW_ZCharacterMng* table) { return table ? table->GetMovie() : nullptr; }

}  // namespace

CQW_ZEditText::CQW_ZEditText(u16 id, CQW_ZCharacterMng* table)
    : CQW_ZCharacter(table, id), m_oEntry(), m_oRect{0.0f, 0.0f, 0.0f, 0.0f}, m_oFlags(),
      m_poFont(nullptr), m_ucRed(0), m_ucGreen(0), m_ucBlue(0), m_ucAlpha(0), m_eAlign(CQW_ZFont::eALIGN_LEFT),
      m_usLeftMargin(0), m_usRightMargin(0), m_usIndent(0), m_usLeading(0), m_poStaticTexts(nullptr),
      m_bDynamicTable(0) {
    SetType(eTYPE_EDIT_TEXT);
}

// Copies the settings and shares the font, but starts without static blocks and unregistered as a
// user of the font's dynamic glyphs. Those two belong to the source and are built up again by the
// copy when needed.
CQW_ZEditText::CQW_ZEditText(u16 id, CQW_ZEditText& source)
    : CQW_ZCharacter(source.GetOwner(), id), m_oEntry(source.m_oEntry),
      m_oRect(source.m_oRect), m_oFlags(source.m_oFlags), m_poFont(source.m_poFont), m_ucRed(source.m_ucRed),
      m_ucGreen(source.m_ucGreen), m_ucBlue(source.m_ucBlue), m_ucAlpha(source.m_ucAlpha), m_eAlign(source.m_eAlign),
      m_usLeftMargin(source.m_usLeftMargin), m_usRightMargin(source.m_usRightMargin), m_usIndent(source.m_usIndent),
      m_usLeading(source.m_usLeading), m_poStaticTexts(nullptr), m_bDynamicTable(0) {
    SetType(eTYPE_EDIT_TEXT);
    // The copy's destructor releases one reference through SetFont, so it has to hold one of its
    // own.
    if (m_poFont) m_poFont->AddReference();
}

CQW_ZEditText::~CQW_ZEditText() {
    CQW_ZAllocator* pools = Pools();
    while (CQW_ZGfxStaticText* block = m_poStaticTexts) {
        // The successor is read before the block is unlinked and destroyed.
        m_poStaticTexts = block->GetNext();
        block->SetNext(nullptr);
        block->Uninit();
        // Without an allocator there is no pool to take the memory back, so only the destructor is
        // run.
        if (pools) pools->DeleteText(block);
        else block->~CQW_ZGfxStaticText();
    }
    if (m_bDynamicTable && m_poFont) m_poFont->RemoveDynamicUser();
    // Cleared so that SetFont does not remove the same dynamic user a second time.
    m_bDynamicTable = 0;
    SetFont(nullptr);
}

CQW_ZAllocator* CQW_ZEditText::Pools() const {
    CQW_ZFlashFile* movie = MovieOf(GetOwner());
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    // Falls back to the shared allocator when the movie or its own allocator is absent. That one
    // can be null too, so the callers test the result.
    return pools ? pools : CQW_ZAllocator::s_poAllocator;
}

CQW_ZTextDictionary* CQW_ZEditText::GetDictionary() const {
    CQW_ZFlashFile* movie = MovieOf(GetOwner());
    return movie ? movie->GetTextDictionary() : nullptr;
}

// Follows the chain from movie to engine and stops at the first missing link. A character without
// a movie or player thus still gets the first hardware device.
NOX::CRenderDevice* CQW_ZEditText::GetRenderDevice() const {
    CQW_ZFlashFile* movie = MovieOf(GetOwner());
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    NOX::CRenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    return device ? device : NOX::g_pFirstHardwareRenderDevice;
}

// Takes over the caller's reference instead of adding one, so a caller that wants to keep using
// the font needs another. Passing null just drops the current font.
void CQW_ZEditText::SetFont(CQW_ZFont* font) {
    if (m_poFont == font) {
        // The caller's reference is one too many.
        if (font) font->Release();
        return;
    }
    if (m_poFont) {
        // The user has to be taken off while the old font is still held, because the release below
        // may destroy it.
        if (m_bDynamicTable) m_poFont->RemoveDynamicUser();
        m_bDynamicTable = 0;
        m_poFont->Release();
    }
    m_poFont = font;
}

CQW_ZFont::EAlign CQW_ZEditText::VerticalAlign(s32 setting) {
    switch (setting) {
    case 1:
        return CQW_ZFont::eALIGN_TOP;
    case 2:
        return CQW_ZFont::eALIGN_BOTTOM;
    // Zero and unknown settings are centred.
    default:
        return CQW_ZFont::eALIGN_CENTER;
    }
}

void CQW_ZEditText::UseDynamicGlyphs(const QWchar* characters) {
    if (!m_poFont) return;
    // Registers this character once, however often it is called, to match the single removal
    // later. If the font declines, the flag stays clear and the next call asks again.
    if (!m_bDynamicTable && m_poFont->AddDynamicUser()) m_bDynamicTable = 1;
    if (m_bDynamicTable) m_poFont->PrepareDynamicGlyphs(characters);
}

CQW_ZGfxStaticText* CQW_ZEditText::GetStaticText(const QWchar* text, CQW_ZFont::EAlign vertical, bool relayout) {
    CQW_ZGfxStaticText* last = nullptr;
    for (CQW_ZGfxStaticText* block = m_poStaticTexts; block; block = block->GetNext()) {
        // Compares addresses, not characters: equal strings stored in two places get two blocks,
        // while objects showing the same stored string share one.
        if (block->GetText() == text) {
            if (relayout) block->Relayout(text, vertical);
            return block;
        }
        last = block;
    }
    CQW_ZAllocator* pools = Pools();
    CQW_ZGfxStaticText* block = pools ? pools->NewStaticText() : nullptr;
    if (!block) return nullptr;
    block->SetEditText(this);
    // Chained before it is filled, so the destructor finds the block from here on. New blocks go
    // to the end, and the first one becomes the head.
    if (last) last->SetNext(block);
    else m_poStaticTexts = block;
    block->Init();
    block->SetText(text, vertical);
    return block;
}

CQW_ZGfxText* CQW_ZEditText::GetInstantiedText(CQW_ZPlacedObj* obj) {
    if (!obj) return nullptr;
    // An object without an entry of its own shows the field's shared entry.
    CQW_ZTextEntry* entry = obj->GetTextEntry() ? obj->GetTextEntry() : &m_oEntry;
    CQW_ZGfxText* block = obj->GetGfxText();
    // The usual path on a frame where nothing changed: no text lookup and no layout.
    if (block && !entry->m_bChanged) return block;
    const QWchar* text = entry->GetText(GetDictionary());
    const CQW_ZFont::EAlign vertical = VerticalAlign(obj->GetVAlign());
    CQW_ZAllocator* pools = Pools();
    switch (obj->GetTextMode()) {
    case eTEXTMODE_DYNAMIC:
    case eTEXTMODE_SEMISTATIC:
        // These modes keep one block per object and rewrite it when the text changes, so a block
        // is made only the first time.
        if (!block) {
            CQW_ZGfxText* made = nullptr;
            if (pools) {
                made = obj->GetTextMode() == eTEXTMODE_DYNAMIC ? static_cast<CQW_ZGfxText*>(pools->NewDynamicText())
                                                               : pools->NewSemistaticText();
            }
            // The object is left without a block, so the next call tries again.
            if (!made) return nullptr;
            made->SetEditText(this);
            made->Init();
            block = made;
        }
        block->SetText(text, vertical);
        break;
    case eTEXTMODE_STATIC:
    case eTEXTMODE_STATIC_SHARED: {
        // An entry's own buffer keeps its address when the entry rewrites it: the block
        // found by that address shows the old text and is laid out again.
        const bool rewritten = entry->m_bLiteral && entry->m_usCapacity && entry->m_pwszLiteral == text;
        // A changed text at another address leads to another block. The previous one stays in the
        // chain and is found again if its string comes back.
        block = GetStaticText(text, vertical, rewritten);
        if (!block) return nullptr;
        break;
    }
    default:
        break;
    }
    obj->SetGfxText(block);
    // Cleared only after the block is in place. The failure returns above leave the mark set, so
    // the change is not lost.
    entry->m_bChanged = 0;
    return block;
}

TQW_Rect<float> CQW_ZEditText::GetTextRect(CQW_ZPlacedObj* obj) {
    CQW_ZGfxText* block = GetInstantiedText(obj);
    return block ? block->GetTextRect() : TQW_Rect<float>{0.0f, 0.0f, 0.0f, 0.0f};
}

// Static blocks are ignored because other objects may show the same one; they live until this
// character's destructor.
void CQW_ZEditText::DeleteText(EQW_ZTextMode mode, CQW_ZGfxText* text) {
    if (!text || (mode != eTEXTMODE_SEMISTATIC && mode != eTEXTMODE_DYNAMIC)) return;
    text->Uninit();
    if (CQW_ZAllocator* pools = Pools()) pools->DeleteText(text);
}

void CQW_ZEditText::Draw(CQW_ZPlacedObj* obj) {
    CQW_ZGfxText* block = GetInstantiedText(obj);
    if (!block) return;
    const NOX::GMatrix2D& matrix = obj->GetTransformRec();
    bool apply = false;
    const CQW_ZCXForm& cxform = obj->GetCXFormRec(&apply);
    // Drawn ahead of the text so that the text covers it.
    if (obj->HasDropShadow() && m_poFont) {
        // A black shadow with the object's opacity, moved by the font's offset.
        NOX::GMatrix2D moved = matrix;
        // Added to the finished matrix, so the offset is not scaled or turned with the object.
        moved.m[3][0] += m_poFont->GetShadowOffset().x;
        moved.m[3][1] += m_poFont->GetShadowOffset().y;
        CQW_ZCXForm shadow;
        shadow.SetIdentity();
        shadow.sRedMult = shadow.sGreenMult = shadow.sBlueMult = 0;
        shadow.sAlphaMult = cxform.sAlphaMult;
        // The colour transform is always applied here, even when the object itself has none, since
        // it is what makes the copy black.
        block->Draw(moved, true, shadow);
    }
    block->Draw(matrix, apply, cxform);
    if (CQW_ZScreenCheck* check = CQW_ZScreenCheck::Active()) {
        // A text drawn fully transparent is not seen.
        const s32 alpha = apply ? cxform.sAlphaAdd + ((static_cast<s32>(m_ucAlpha) * cxform.sAlphaMult) >> 8)
                                : static_cast<s32>(m_ucAlpha);
        // For example, a field alpha of 128 with a multiplier of 256 gives 128, and an added -128
        // brings it to 0, which is reported as not visible. The sum is not clamped, so a negative
        // result counts as not visible as well.
        check->NoteText(obj, this, block, matrix, alpha > 0);
    }
}

// A null object is never hit; otherwise its recorded transform places the rectangle.
bool CQW_ZEditText::Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                                 NOX::GVector2* out) {
    return obj && Intersection(obj->GetTransformRec(), origin, direction, out);
}

bool CQW_ZEditText::Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                                 const NOX::GVector2& direction, NOX::GVector2* out) {
    return RectIntersection(matrix, m_oRect.left, m_oRect.top, m_oRect.right, m_oRect.bottom, origin, direction, out);
}

bool CQW_ZEditText::IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) {
    return obj && IsPointInside(obj->GetTransformRec(), point);
}

bool CQW_ZEditText::IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) {
    return IsPointInsideRect(matrix, m_oRect.left, m_oRect.top, m_oRect.right, m_oRect.bottom, point);
}

void CQW_ZEditText::GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) {
    // With a null object the output is left untouched, so the caller's earlier value remains.
    if (obj) GetMiddlePoint(obj->GetTransformRec(), out);
}

// The centre is taken in the field's own space and then mapped. A rectangle from 0 to 200 across
// and 0 to 40 down gives the point (100, 20) before the matrix is applied.
void CQW_ZEditText::GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) {
    if (!out) return;
    *out = MapPoint(matrix, (m_oRect.left + m_oRect.right) / 2.0f, (m_oRect.top + m_oRect.bottom) / 2.0f);
}
