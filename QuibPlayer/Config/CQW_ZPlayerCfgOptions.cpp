// The player options file: dialog models (with the fonts and sizes their movies give
// their texts), the pad-message layouts, dialogs and messages, and the pointer times.
#include <strings.h>

#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Config/CQW_ZOptionsXml.h"
#include "QuibPlayer/Config/CQW_ZPadDialogMng.h"
#include "QuibPlayer/Config/CQW_ZPadLayoutMng.h"
#include "QuibPlayer/Config/CQW_ZPadMessageMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"

// Null means nothing is loaded for that part, so a reader has to test each pointer on its own. The
// four are filled independently: a file with a Dialog section alone leaves the three managers
// null.
CQW_ZPlayerCfg::SCfgData* CQW_ZPlayerCfg::s_psCfgData = nullptr;
CQW_ZPadLayoutMng* CQW_ZPlayerCfg::s_poPadLayoutMng = nullptr;
CQW_ZPadDialogMng* CQW_ZPlayerCfg::s_poPadDialogMng = nullptr;
CQW_ZPadMessageMng* CQW_ZPlayerCfg::s_poPadMessageMng = nullptr;

namespace {

// The tag stream starts at this offset in the movie image, and a smaller image is rejected before
// any tag is read.
constexpr u32 kHeaderSize = 41;
constexpr u16 kTagEnd = 0, kTagPlaceObject2 = 26, kTagDefineEditText = 37, kTagDefineSprite = 39;

// A tag stream read within [cursor, end): every read checks what is left.
struct Tags {
    const u8* cursor;
    const u8* end;
    // The next tag: false at the End tag or where the stream stops making sense.
    bool Next(u16* code, const u8** body, u32* length) {
        // A tag is a 16-bit code, a 32-bit body length (both little-endian) and then the body, so
        // fewer than 6 bytes left cannot hold another one.
        if (!cursor || end - cursor < 6) return false;
        *code = Host::LoadLE16(cursor);
        *length = Host::LoadLE32(cursor + 2);
        // The test above guarantees 6 bytes, so the subtraction cannot wrap. With 30 bytes left a
        // body may have up to 24 bytes. On false the code and length may already be overwritten
        // while body and cursor are untouched, so callers use the outputs only after true.
        if (*code == kTagEnd || *length > static_cast<u32>(end - cursor - 6)) return false;
        *body = cursor + 6;
        cursor += 6 + *length;
        return true;
    }
};

void CopyField(char* out, size_t size, const char* text) {
    // Zero-filled to the end, as the file keeps the whole field.
    const char* from = text ? text : "";
    // Longer text is cut to size - 1 bytes, which leaves a zero at the end. The size must be at
    // least 1, or the subtraction wraps.
    const size_t n = strnlen(from, size - 1);
    std::memset(out, 0, size);
    std::memcpy(out, from, n);
}

}  // namespace

// Puts the loader back to its empty state. The pointers are nulled after the deletes, so a later
// load or unload does not meet freed memory. The pointer times keep their last values.
void CQW_ZPlayerCfg::UnloadOptions() {
    if (s_psCfgData) {
        // The models go first, because their address is kept only in the data block deleted next.
        NOX::NoxDeleteA(s_psCfgData->pModels, NOX::gmem, __FILE__, __LINE__, __func__);
        NOX::NoxDelete(s_psCfgData, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    NOX::NoxDelete(s_poPadLayoutMng, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDelete(s_poPadDialogMng, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDelete(s_poPadMessageMng, NOX::gmem, __FILE__, __LINE__, __func__);
    s_psCfgData = nullptr;
    s_poPadLayoutMng = nullptr;
    s_poPadDialogMng = nullptr;
    s_poPadMessageMng = nullptr;
}

const CQW_ZPlayerCfg::SCfgDialogData* CQW_ZPlayerCfg::GetDialogModelInfo(int index) {
    // The returned pointer leads into the shared array: it dies with UnloadOptions or when another
    // Dialog section is loaded.
    if (!s_psCfgData || index < 0 || index >= s_psCfgData->iCount) return nullptr;
    return &s_psCfgData->pModels[index];
}

// Hands each known section to its loader and skips other children of the root. False means the
// document could not be opened or parsed, had no root, or a section failed. Sections loaded before
// the failure stay in place, as nothing is rolled back here.
bool CQW_ZPlayerCfg::LoadOptions(const char* path) {
    CQW_AbsXmlDoc* doc = path ? CQW_XmlMng::s_oMe.OpenRead(path) : nullptr;
    if (!doc) return false;
    if (!CQW_XmlMng::s_oMe.DoSerialize(doc, false) || !doc->m_poRoot) {
        CQW_XmlMng::s_oMe.Close(doc);
        return false;
    }
    CQW_AbsXmlElement* root = doc->m_poRoot;
    bool result = true;
    // Runs from the last child to the first and stops at the first failure, so sections standing
    // earlier in the file than the failing one are not read. For the same reason, of two Dialog
    // sections the earlier one in the file is loaded last and stays.
    for (int i = root->m_iChildCount - 1; i >= 0 && result; --i) {
        CQW_AbsXmlElement* child = root->GetChild(i);
        if (QW_ZOptionsXml::IsTag(child, "Dialog")) {
            result = LoadDialogData(child);
        } else if (QW_ZOptionsXml::IsTag(child, "DisconnectedPad")) {
            result = LoadPadConnectionData(child);
        } else if (QW_ZOptionsXml::IsTag(child, "Mouse")) {
            result = LoadMouseData(child);
        }
    }
    CQW_XmlMng::s_oMe.Close(doc);
    return result;
}

namespace {

// Every "Model" element below the element, in document order, up to the limit.
void CollectModels(CQW_AbsXmlElement* element, CQW_AbsXmlElement** out, int* count) {
    // A model is stored before its own children are searched, so a nested one follows its parent.
    // All levels of the recursion share the count, and once it reaches the limit each level
    // returns without storing more.
    for (CQW_AbsXmlElement* c = element->GetFirstChild(); c; c = c->m_poNextSibling) {
        if (*count >= static_cast<int>(CQW_ZPlayerCfg::kMaxDialogModels)) return;
        if (QW_ZOptionsXml::IsTag(c, "Model")) out[(*count)++] = c;
        CollectModels(c, out, count);
    }
}

}  // namespace

// Builds the new table completely before touching the old one, so a section without models or a
// failed allocation returns false and leaves the previous table in use. Models past
// kMaxDialogModels are dropped without an error.
bool CQW_ZPlayerCfg::LoadDialogData(CQW_AbsXmlElement* element) {
    CQW_AbsXmlElement* models[kMaxDialogModels];
    int count = 0;
    if (element) CollectModels(element, models, &count);
    if (count == 0) return false;
    SCfgDialogData* array = NOX::NoxNewA<SCfgDialogData>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 4);
    // The block is allocated only when the array was, so the single test below covers both
    // failures.
    SCfgData* data = array ? NOX_NEW SCfgData : nullptr;
    if (!data) {
        NOX::NoxDeleteA(array, NOX::gmem, __FILE__, __LINE__, __func__);
        return false;
    }
    // The loop below does not set the text sizes and fonts. They come from the movie, and stay
    // zero and empty when it cannot be read or does not define the text.
    std::memset(array, 0, sizeof(SCfgDialogData) * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCfgDialogData& m = array[i];
        CQW_AbsXmlElement* e = models[i];
        QW_ZOptionsXml::Text(e, "Name", m.szName, sizeof m.szName);
        m.iButtons = QW_ZOptionsXml::Int(e, "NButtons");
        QW_ZOptionsXml::Text(e, "StartLabel", m.szStartLabel, sizeof m.szStartLabel);
        m.iExitAnimation = QW_ZOptionsXml::Int(e, "ExitAnimation");
        QW_ZOptionsXml::Text(e, "MainText", m.szMainTextName, sizeof m.szMainTextName);
        QW_ZOptionsXml::Text(e, "Title", m.szTitleName, sizeof m.szTitleName);
        QW_ZOptionsXml::Text(e, "SubTitle", m.szSubTitleName, sizeof m.szSubTitleName);
        m.iAttributes = QW_ZOptionsXml::Int(e, "Attrib");
        QW_ZOptionsXml::Text(e, "ButtonPrefix", m.szButtonPrefix, sizeof m.szButtonPrefix);
    }
    // A second Dialog section replaces the first.
    if (s_psCfgData) {
        NOX::NoxDeleteA(s_psCfgData->pModels, NOX::gmem, __FILE__, __LINE__, __func__);
        NOX::NoxDelete(s_psCfgData, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    data->iCount = count;
    data->pModels = array;
    // Must come before the call below, which reaches the models through this pointer. A missing
    // movie does not make the section fail.
    s_psCfgData = data;
    ProcessVXFDialogData();
    return true;
}

// Each model is handled alone: a movie that cannot be opened or fully read is skipped and the next
// one is tried.
void CQW_ZPlayerCfg::ProcessVXFDialogData() {
    for (int i = 0; i < GetNrDialogModel(); ++i) {
        SCfgDialogData& model = s_psCfgData->pModels[i];
        // The movie beside the model: its name with "vxf" after the last '.', or with
        // ".vxf" added when it has none.
        char name[kPathSize + 4];
        // Passing kPathSize rather than the full buffer size keeps 4 bytes spare, so ".vxf" fits
        // even after a name cut to kPathSize - 1 characters.
        CopyField(name, kPathSize, model.szName);
        char* dot = std::strrchr(name, '.');
        const char* slash = std::strrchr(name, '\\');
        // A dot before the last backslash belongs to a directory. So "menus\box.swf" becomes
        // "menus\box.vxf", while "menus.a\box" becomes "menus.a\box.vxf".
        if (dot && (!slash || dot > slash)) {
            std::strcpy(dot + 1, "vxf");
        } else {
            std::strcat(name, ".vxf");
        }
        CEnFile* file = CreateEnFileInstance();
        if (!file) continue;
        if (file->Open(name, "rb", CEnFile::eAP_Default) != 1) {
            file->Release();
            continue;
        }
        const int size = file->GetSize();
        u8* image = size > 0 ? NOX::NoxNewA<u8>(static_cast<unsigned long>(size), __FILE__, __LINE__, __func__, 4) : nullptr;
        // A short read counts as a failure, so a partly filled image is not parsed.
        const bool read = image && file->Read(image, 1, size) == size;
        file->Release();
        if (read) ProcessVXFImage(image, static_cast<u32>(size), &model);
        // Names and sizes were copied into the model, so nothing points into the image any more.
        NOX::NoxDeleteA(image, NOX::gmem, __FILE__, __LINE__, __func__);
    }
}

// Works in two passes: the first finds which ids the model's text names were placed under, the
// second reads the definitions with those ids. One pass would not do, because a definition can
// stand before the placement that names it.
void CQW_ZPlayerCfg::ProcessVXFImage(const u8* image, u32 size, SCfgDialogData* model) {
    if (!image || !model || size < kHeaderSize) return;
    // 0xFFFF stands for a name not found yet.
    u16 mainId = 0xFFFF, subTitleId = 0xFFFF, titleId = 0xFFFF;
    Tags tags{image + kHeaderSize, image + size};
    u16 code;
    const u8* body;
    u32 length;
    while (tags.Next(&code, &body, &length)) {
        if (code == kTagPlaceObject2) {
            CheckVXFIds(body, length, model, &mainId, &subTitleId, &titleId);
        } else if (code == kTagDefineSprite && length >= 4) {
            // A sprite's own tag stream starts after 4 bytes of its body, hence the length test.
            // Only this one level is opened. If a name is placed more than once, the last
            // placement in stream order decides.
            Tags inner{body + 4, body + length};
            u16 c;
            const u8* b;
            u32 l;
            while (inner.Next(&c, &b, &l))
                if (c == kTagPlaceObject2) CheckVXFIds(b, l, model, &mainId, &subTitleId, &titleId);
        }
    }
    // The first pass used up the reader, so the second starts with a new one.
    tags = Tags{image + kHeaderSize, image + size};
    while (tags.Next(&code, &body, &length)) {
        // The fixed part takes 20 bytes: the id (2), four 32-bit bounds (16) and the flags (2).
        if (code != kTagDefineEditText || length < 20) continue;
        const u16 id = Host::LoadLE16(body);
        float* sizeOut = nullptr;
        char* fontOut = nullptr;
        if (id == mainId) {
            sizeOut = model->afMainTextSize;
            fontOut = model->szMainTextFont;
        } else if (id == subTitleId) {
            sizeOut = model->afSubTitleSize;
            fontOut = model->szSubTitleFont;
        } else if (id == titleId) {
            sizeOut = model->afTitleSize;
            fontOut = model->szTitleFont;
        } else {
            continue;
        }
        const s32 left = static_cast<s32>(Host::LoadLE32(body + 2)), top = static_cast<s32>(Host::LoadLE32(body + 6));
        const s32 right = static_cast<s32>(Host::LoadLE32(body + 10));
        const s32 bottom = static_cast<s32>(Host::LoadLE32(body + 14));
        // Converted to float before subtracting, so extreme bounds cannot overflow a 32-bit
        // integer. Left -40 and right 1960 give a width of 2000. Element 0 is the width, element 1
        // the height.
        sizeOut[0] = static_cast<float>(right) - static_cast<float>(left);
        sizeOut[1] = static_cast<float>(bottom) - static_cast<float>(top);
        const u16 flags = Host::LoadLE16(body + 18);
        // Without a font the field keeps its empty name.
        if (!(flags & 0x100) || length < 22) continue;
        const s16 n = static_cast<s16>(Host::LoadLE16(body + 20));
        // The length is at least 22 here, so the subtraction cannot wrap: a 30-byte body allows a
        // name of up to 8 bytes.
        if (n <= 0 || static_cast<u32>(n) > length - 22) continue;
        const char* text = reinterpret_cast<const char*>(body + 22);
        const size_t textLength = strnlen(text, static_cast<size_t>(n));
        // The name ends at its first zero byte or after n bytes, and is cut to 63 characters so
        // that with the terminator it takes at most 64 bytes.
        const size_t copy = textLength < 63 ? textLength : 63;
        std::memcpy(fontOut, text, copy);
        fontOut[copy] = 0;
    }
}

// Reads one placement and, if its instance name is one of the model's three text names, stores the
// placed id in the matching output. A placement without a name, or one cut short, changes nothing.
void CQW_ZPlayerCfg::CheckVXFIds(const u8* body, u32 length, const SCfgDialogData* model, u16* mainId,
                                 u16* subTitleId, u16* titleId) {
    if (!body || !model || length < 3) return;
    const u8* p = body;
    const u8* end = body + length;
    const u8 flags = *p;
    p += 3;
    u16 id = 0xFFFF;
    if (flags & 0x02) {
        if (end - p < 2) return;
        id = Host::LoadLE16(p);
        p += 2;
    }
    // These optional fields lie between the id and the name and only their sizes matter here. With
    // flags 0x26 the name's length stands at offset 3 + 2 + 24 = 29 and its text at 31.
    const u32 skip = ((flags & 0x04) ? 24 : 0) + ((flags & 0x08) ? 16 : 0) + ((flags & 0x10) ? 2 : 0);
    if (!(flags & 0x20) || static_cast<u32>(end - p) < skip + 2) return;
    p += skip;
    const s16 n = static_cast<s16>(Host::LoadLE16(p));
    p += 2;
    if (n <= 0 || n > end - p) return;
    const char* name = reinterpret_cast<const char*>(p);
    size_t nameLength = strnlen(name, static_cast<size_t>(n));
    char text[256];
    if (nameLength >= sizeof text) nameLength = sizeof text - 1;
    std::memcpy(text, name, nameLength);
    text[nameLength] = 0;
    // Instance names may carry an "o_" prefix that the options file leaves out: "O_Title" matches
    // a configured "title".
    const char* bare = strncasecmp(text, "o_", 2) == 0 ? text + 2 : text;
    // An empty configured name is passed over, or it would match an instance called just "o_".
    if (model->szMainTextName[0] && strcasecmp(bare, model->szMainTextName) == 0) {
        *mainId = id;
    } else if (model->szSubTitleName[0] && strcasecmp(bare, model->szSubTitleName) == 0) {
        *subTitleId = id;
    } else if (model->szTitleName[0] && strcasecmp(bare, model->szTitleName) == 0) {
        *titleId = id;
    }
}

// Rebuilds a manager for each section found. Unlike LoadOptions it goes on after a failure, so the
// other sections still load although the result is false. A null element or one without children
// gives true.
bool CQW_ZPlayerCfg::LoadPadConnectionData(CQW_AbsXmlElement* element) {
    bool result = true;
    for (int i = element ? element->m_iChildCount - 1 : -1; i >= 0; --i) {
        CQW_AbsXmlElement* c = element->GetChild(i);
        if (QW_ZOptionsXml::IsTag(c, "Layouts")) {
            // The old manager goes before the new one is read, so a failed section leaves null and
            // not the earlier layouts.
            NOX::NoxDelete(s_poPadLayoutMng, NOX::gmem, __FILE__, __LINE__, __func__);
            s_poPadLayoutMng = NOX_NEW CQW_ZPadLayoutMng;
            if (s_poPadLayoutMng) s_poPadLayoutMng->Read(c);
            // A manager without entries is dropped too, so a non-null pointer means that at least
            // one layout was read. Dialogs and messages below keep the same rule.
            if (!s_poPadLayoutMng || s_poPadLayoutMng->m_iCount == 0) {
                NOX::NoxDelete(s_poPadLayoutMng, NOX::gmem, __FILE__, __LINE__, __func__);
                s_poPadLayoutMng = nullptr;
                result = false;
            }
        } else if (QW_ZOptionsXml::IsTag(c, "Dialogs")) {
            NOX::NoxDelete(s_poPadDialogMng, NOX::gmem, __FILE__, __LINE__, __func__);
            s_poPadDialogMng = NOX_NEW CQW_ZPadDialogMng;
            if (s_poPadDialogMng) s_poPadDialogMng->Read(c);
            if (!s_poPadDialogMng || s_poPadDialogMng->m_iCount == 0) {
                NOX::NoxDelete(s_poPadDialogMng, NOX::gmem, __FILE__, __LINE__, __func__);
                s_poPadDialogMng = nullptr;
                result = false;
            }
        } else if (QW_ZOptionsXml::IsTag(c, "Messages")) {
            NOX::NoxDelete(s_poPadMessageMng, NOX::gmem, __FILE__, __LINE__, __func__);
            s_poPadMessageMng = NOX_NEW CQW_ZPadMessageMng;
            if (s_poPadMessageMng) s_poPadMessageMng->Read(c);
            if (!s_poPadMessageMng || s_poPadMessageMng->m_iCount == 0) {
                NOX::NoxDelete(s_poPadMessageMng, NOX::gmem, __FILE__, __LINE__, __func__);
                s_poPadMessageMng = nullptr;
                result = false;
            }
        } else if (c && c->IsTag()) {
            // An unknown element fails the section; children that are not tags are ignored.
            result = false;
        }
    }
    return result;
}

// Writes each time as soon as it is met. A time with no element keeps its earlier value, and an
// unknown element makes the result false without undoing the times already read.
bool CQW_ZPlayerCfg::LoadMouseData(CQW_AbsXmlElement* element) {
    bool result = true;
    for (int i = element ? element->m_iChildCount - 1 : -1; i >= 0; --i) {
        CQW_AbsXmlElement* c = element->GetChild(i);
        if (QW_ZOptionsXml::IsTag(c, "FadeIn")) {
            s_fMouseFadeInTime = QW_ZOptionsXml::Real(c, "Time");
        } else if (QW_ZOptionsXml::IsTag(c, "FadeOut")) {
            s_fMouseFadeOutTime = QW_ZOptionsXml::Real(c, "Time");
        } else if (QW_ZOptionsXml::IsTag(c, "Standby")) {
            s_fMouseStandbyTime = QW_ZOptionsXml::Real(c, "Time");
        } else if (c && c->IsTag()) {
            result = false;
        }
    }
    return result;
}
