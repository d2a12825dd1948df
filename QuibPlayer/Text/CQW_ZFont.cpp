#include "QuibPlayer/Text/CQW_ZFont.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Core/NoxNew.h"
#include "Core/Hash64.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/CWorld.h"
#include "Engine/Render/ITexture.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

namespace {

constexpr unsigned int kNameSize = 260;
// A ".met" line is read up to this many characters; the rest of it is ignored.
constexpr size_t kMetLineSize = 259;
// Only the head of a ".spc" file is read.
constexpr int kSpcBytes = 260;

template <class T>
void FreeArray(T*& p) {
    NOX::NoxDeleteA(p, NOX::gmem, __FILE__, __LINE__, __func__);
    p = nullptr;
}

// The whole file through the game's file layer, or false when it does not open.
bool ReadWholeFile(const char* name, const char* mode, std::string* out, int most) {
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    if (file->Open(name, mode, CEnFile::eAP_Default) != 1) {
        file->Release();
        return false;
    }
    int size = file->GetSize();
    if (size < 0) size = 0;
    if (most >= 0 && size > most) size = most;
    out->assign(static_cast<size_t>(size), '\0');
    const int read = size ? file->Read(&(*out)[0], 1, size) : 0;
    out->resize(read > 0 ? static_cast<size_t>(read) : 0);
    file->Close();
    file->Release();
    return true;
}

// One "%d" of a ".met" line: spaces skipped, a sign and digits; false when there is no
// number. Values beyond an int are clamped, as the C library's reading does.
bool ReadInt(const char** cursor, long* out) {
    const char* p = *cursor;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    *cursor = end;
    if (v > std::numeric_limits<int>::max()) *out = std::numeric_limits<int>::max();
    else if (v < std::numeric_limits<int>::min()) *out = std::numeric_limits<int>::min();
    else *out = static_cast<long>(v);
    return true;
}

struct SMetLine {
    long code, left, top, right, bottom;
};

// The five values of a line, each -1 when missing: valid when all are 0 or more.
bool ParseMetLine(const std::string& line, SMetLine* out) {
    long v[5] = {-1, -1, -1, -1, -1};
    const char* p = line.c_str();
    for (long& value : v)
        if (!ReadInt(&p, &value)) break;
    *out = {v[0], v[1], v[2], v[3], v[4]};
    for (long value : v)
        if (value < 0) return false;
    return true;
}

// The lines of a ".met" file: each ends with a carriage return, line feeds are dropped
// wherever they stand, text after the last carriage return does not count.
template <class F>
void ForEachMetLine(const std::string& bytes, F f) {
    std::string line;
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c == '\r') {
            f(line);
            line.clear();
            continue;
        }
        if (line.size() < kMetLineSize) line += c;
    }
}

// The page of a loaded page archive: the texture named (by Hash64) like the font file.
NOX::ITexture* FindPage(const NOX::CWorldTextureList* textures, const char* name) {
    if (!textures) return nullptr;
    const u64 id = NOX::Hash64(name);
    for (unsigned int i = 0; i < textures->GetSize(); ++i) {
        NOX::ITexture* texture = textures->GetAt(i);
        if (texture && texture->GetId().GetHash() == id) return texture;
    }
    return nullptr;
}

}  // namespace

NOX::CWorldTextureList* CQW_ZFont::ImportSerialisedTextures(NOX::CWIIArchiveMemory* memory, const char* fileName) {
    if (!memory || !fileName) return nullptr;
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%s", fileName);
    // The extension of the file name (after its last separator) becomes ".bin".
    char* dot = std::strrchr(name, '.');
    const char* separator = std::strrchr(name, '\\');
    if (dot && (!separator || dot > separator)) *dot = '\0';
    std::strncat(name, ".bin", sizeof name - std::strlen(name) - 1);
    NOX::CWorldTextureList* textures = nullptr;
    NOX::CWIIArchive archive("Load");
    if (archive.StartLoad(NOX::GString(name), *memory) == 1) {
        archive.GetDeserializedData(textures);
        if (archive.IsCorrupt()) textures = nullptr;
    }
    archive.EndLoad();
    return textures;
}

CQW_ZFont::CQW_ZFont(const char* name, CQW_ZFontMng* manager)
    : m_iId(0), m_usHeight(0), m_usReferences(0), m_poNext(nullptr), m_poPrev(nullptr), m_poManager(manager),
      m_ppoDynamicGlyphs(nullptr), m_ucDynamicUsers(0), m_vShadowOffset(0.0f, 0.0f), m_poArchiveMemory(nullptr),
      m_pusGlyphIndex(nullptr), m_uiLowest(0), m_uiHighest(0), m_poGlyphs(nullptr), m_uiGlyphCount(0),
      m_fSpacing(0.0f), m_apoPages(), m_fHorizontalScale(1.0f), m_fVerticalScale(1.0f) {
    m_poArchiveMemory = NOX::CArchiveMemory::Create();
    m_iId = static_cast<s32>(QBID(name ? name : ""));
    if (m_poManager) {
        if (!m_poManager->m_poFirst) {
            m_poManager->m_poFirst = this;
        } else {
            CQW_ZFont* last = m_poManager->m_poFirst;
            while (last->m_poNext) last = last->m_poNext;
            last->m_poNext = this;
            m_poPrev = last;
        }
    }
    const float screen = CQW_ZPlayerCfg::s_vScreenSize.y;
    m_fVerticalScale = screen != 0.0f ? CQW_ZPlayerCfg::s_vLogicalSize.y / screen : 1.0f;

    char base[kNameSize];
    MakeFileBase(name ? name : "", base, sizeof base);
    char file[kNameSize + 8];
    std::snprintf(file, sizeof file, "%s.bin", base);
    if (m_poArchiveMemory) {
        // The page's name is the file name's own part: after "Menu\Font\".
        const char* pageName = std::strrchr(base, '\\');
        m_apoPages[0] = FindPage(ImportSerialisedTextures(m_poArchiveMemory, file),
                                                 pageName ? pageName + 1 : base);
    }
    std::snprintf(file, sizeof file, "%s.met", base);
    LoadMetFile(file, 0);
    std::snprintf(file, sizeof file, "%s.spc", base);
    LoadSpcFile(file);
    m_usHeight = 0xFFFF;
}

CQW_ZFont::~CQW_ZFont() {
    if (m_iId != 0) Unlink();
    FreeGlyphs();
    for (NOX::ITexture*& page : m_apoPages) page = nullptr;
    // Textures drawn this frame stay valid until the engine frees the memory at the start
    // of the next one.
    NOX::CArchiveMemory::HandBack(m_poArchiveMemory);
    m_poArchiveMemory = nullptr;
    FreeArray(m_ppoDynamicGlyphs);
}

void CQW_ZFont::Unlink() {
    if (m_poManager && m_poManager->m_poFirst == this) m_poManager->m_poFirst = m_poNext;
    if (m_poPrev) m_poPrev->m_poNext = m_poNext;
    if (m_poNext) m_poNext->m_poPrev = m_poPrev;
    m_poNext = m_poPrev = nullptr;
}

void CQW_ZFont::Release() {
    if (m_usReferences) --m_usReferences;
    if (m_usReferences) return;
    m_iId = 0;
    Unlink();
    CQW_ZFont* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZFont::FreeGlyphs() {
    FreeArray(m_pusGlyphIndex);
    FreeArray(m_poGlyphs);
    m_uiGlyphCount = 0;
    m_uiLowest = m_uiHighest = 0;
}

void CQW_ZFont::MakeFileBase(const char* name, char* out, unsigned int size) {
    if (!size) return;
    std::snprintf(out, size, "Menu\\Font\\%s", name ? name : "");
    for (char* p = out; *p; ++p)
        if (*p == ' ') *p = '_';
}

void CQW_ZFont::LoadMetFile(const char* fileName, int page) {
    std::string bytes;
    if (!fileName || !ReadWholeFile(fileName, "r", &bytes, -1)) return;
    FreeGlyphs();
    // The dynamic table is indexed by glyph index: records change, so it goes too.
    FreeArray(m_ppoDynamicGlyphs);
    NOX::ITexture* texture = GetPage(page);
    // Texture coordinates need the page's size; without it there are no glyphs.
    const unsigned int width = texture ? texture->GetWidth(0) : 0;
    const unsigned int height = texture ? texture->GetHeight(0) : 0;
    if (!width || !height) return;

    u32 lowest = 65536, highest = 0, count = 0;
    ForEachMetLine(bytes, [&](const std::string& line) {
        SMetLine m;
        if (!ParseMetLine(line, &m) || m.code > 0xFFFF) return;
        const u32 code = static_cast<u32>(m.code);
        if (code < lowest) lowest = code;
        if (code > highest) highest = code;
        ++count;
    });
    if (!count || lowest > highest) return;

    const u32 range = highest - lowest + 1;
    m_pusGlyphIndex = NOX::NoxNewA<u16>(range, __FILE__, __LINE__, __func__, 4);
    m_poGlyphs = NOX::NoxNewA<SQW_Glyph>(count, __FILE__, __LINE__, __func__, 8);
    if (!m_pusGlyphIndex || !m_poGlyphs) {
        FreeGlyphs();
        return;
    }
    for (u32 i = 0; i < range; ++i) m_pusGlyphIndex[i] = kNoGlyph;
    std::memset(static_cast<void*>(m_poGlyphs), 0, sizeof(SQW_Glyph) * count);
    m_uiLowest = lowest;
    m_uiHighest = highest;
    m_uiGlyphCount = count;

    const float W = static_cast<float>(width), H = static_cast<float>(height);
    u32 j = 0;
    ForEachMetLine(bytes, [&](const std::string& line) {
        SMetLine m;
        if (!ParseMetLine(line, &m) || m.code > 0xFFFF) return;
        m_pusGlyphIndex[static_cast<u32>(m.code) - lowest] = static_cast<u16>(j);
        SQW_Glyph& g = m_poGlyphs[j++];
        const float uL = static_cast<float>(m.left) / W, uR = static_cast<float>(m.right) / W;
        const float vT = (static_cast<float>(m.top) + 0.1f) / H, vB = (static_cast<float>(m.bottom) + 0.1f) / H;
        g.uv[0] = NOX::GVector2(uL, vT);
        g.uv[1] = NOX::GVector2(uL, vB);
        g.uv[2] = NOX::GVector2(uR, vT);
        g.uv[3] = NOX::GVector2(uR, vB);
        g.w = static_cast<float>(m.right - m.left) * m_fHorizontalScale;
        g.h = static_cast<float>(m.bottom - m.top) * m_fVerticalScale;
        g.corners[0] = NOX::GVector2(0.0f, 0.0f);
        g.corners[1] = NOX::GVector2(0.0f, g.h);
        g.corners[2] = NOX::GVector2(g.w, 0.0f);
        g.corners[3] = NOX::GVector2(g.w, g.h);
        g.page = texture;
    });
}

void CQW_ZFont::LoadSpcFile(const char* fileName) {
    std::string bytes;
    if (!fileName || !ReadWholeFile(fileName, "r", &bytes, kSpcBytes)) return;
    m_fSpacing = 0.0f;
    const size_t feed = bytes.find('\n');
    if (feed == std::string::npos) return;
    float value = 0.0f;
    const std::string rest = bytes.substr(feed + 1);
    if (std::sscanf(rest.c_str(), "%f", &value) == 1) m_fSpacing = value;
}

u16 CQW_ZFont::GetGlyphIndex(QWchar c) const {
    if (!m_uiGlyphCount) return kNoGlyph;
    u16 index = kNoGlyph;
    if (c >= m_uiLowest && c <= m_uiHighest) index = m_pusGlyphIndex[c - m_uiLowest];
    if (index == kNoGlyph) {
        if (95 >= m_uiLowest && 95 <= m_uiHighest) index = m_pusGlyphIndex[95 - m_uiLowest];
        if (index == kNoGlyph) index = 0;
    }
    return index;
}

bool CQW_ZFont::AddDynamicUser() {
    if (!m_ppoDynamicGlyphs && m_uiGlyphCount) {
        // One entry per glyph record: the table is reached by glyph index, and several
        // codes may share one record.
        m_ppoDynamicGlyphs = NOX::NoxNewA<const SQW_Glyph*>(m_uiGlyphCount, __FILE__, __LINE__, __func__, 8);
        if (!m_ppoDynamicGlyphs) return false;
        for (u32 i = 0; i < m_uiGlyphCount; ++i) m_ppoDynamicGlyphs[i] = nullptr;
    }
    ++m_ucDynamicUsers;
    return true;
}

void CQW_ZFont::RemoveDynamicUser() {
    if (m_ucDynamicUsers) --m_ucDynamicUsers;
    if (!m_ucDynamicUsers) FreeArray(m_ppoDynamicGlyphs);
}

void CQW_ZFont::PrepareDynamicGlyphs(const QWchar* characters) {
    if (!m_ppoDynamicGlyphs || !characters) return;
    for (; *characters; ++characters) {
        const u16 index = GetGlyphIndex(*characters);
        if (index < m_uiGlyphCount) m_ppoDynamicGlyphs[index] = &m_poGlyphs[index];
    }
}

const CQW_ZFont::SQW_Glyph* CQW_ZFont::GetDynamicGlyph(QWchar c) const {
    if (!m_ppoDynamicGlyphs) return nullptr;
    const u16 index = GetGlyphIndex(c);
    return index < m_uiGlyphCount ? m_ppoDynamicGlyphs[index] : nullptr;
}
