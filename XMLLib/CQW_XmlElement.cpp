#include "XMLLib/CQW_XmlElement.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "Platform/Host/ByteOrder.h"
#include "GenericLib/QWString.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

QWchar CQW_XmlElement::s_szStringBuffer[kStringBufferUnits] = {};

namespace {

// The empty result of either mode: its first byte and its first unit are both zero.
const QWchar kEmpty[2] = {0, 0};

bool Wide() { return CQW_AbsXmlMng::s_bUnicode; }

char* Narrow(QWchar* p) { return reinterpret_cast<char*>(p); }
const char* Narrow(const QWchar* p) { return reinterpret_cast<const char*>(p); }

std::string CallerToUtf8(const QWchar* text) { return CQW_XmlTextConv::CallerToUtf8(text, Wide()); }

// "%d, %d, %d, %d" as the C library's scanner reads it: each number may have leading
// white space and a sign, a comma must follow a number directly, white space may follow
// the comma. Returns how many numbers were read.
int ScanColour(const char* text, long values[4]) {
    const char* p = text;
    int n = 0;
    for (; n < 4; ++n) {
        if (n > 0) {
            if (*p != ',') break;
            ++p;
            while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        }
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        values[n] = v;
        p = end;
    }
    return n;
}

// strtoul as the console's 32-bit C library answers it: a leading minus negates modulo
// 2^32, a magnitude beyond 32 bits saturates.
unsigned ParseUInt32(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    errno = 0;
    const unsigned long long v = std::strtoull(text, nullptr, 10);
    const unsigned long long magnitude = negative ? 0ull - v : v;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return negative ? 0u - unsigned(magnitude) : unsigned(magnitude);
}

}  // namespace

void CQW_XmlElement::Initialize(xmlNodePtr node, CQW_AbsXmlDoc* doc, bool flag) {
    CQW_AbsXmlElement::Initialize(node, doc, flag);
    m_pRecord = nullptr;
}

bool CQW_XmlElement::AppendChild(CQW_AbsXmlElement* child) { return CQW_AbsXmlElement::AppendChild(child); }

// ---- results ---------------------------------------------------------------------------

const QWchar* CQW_XmlElement::ResultFromUtf8(const xmlChar* utf8, QWchar* dst, int size) {
    const char* src = reinterpret_cast<const char*>(utf8);
    const size_t len = src ? std::strlen(src) : 0;
    QWchar* out = dst ? dst : s_szStringBuffer;
    const size_t capBytes = dst ? (size > 0 ? size_t(size) : 0) : sizeof(s_szStringBuffer);
    if (Wide())
        CQW_XmlTextConv::Utf8ToWide(out, capBytes / sizeof(QWchar), src, len);
    else
        CQW_XmlTextConv::Utf8ToLatin1(Narrow(out), capBytes, src, len);
    return out;
}

// A string of a record: in wide mode the record's own characters (or a copy in dst),
// in 8-bit mode a Latin-1 copy in dst or the shared buffer.
const QWchar* CQW_XmlElement::ResultFromWide(const QWchar* text, QWchar* dst, int size, bool inPlaceAllowed) {
    const size_t capBytes = dst ? (size > 0 ? size_t(size) : 0) : sizeof(s_szStringBuffer);
    if (Wide()) {
        if (!dst && inPlaceAllowed) return text;
        QWchar* out = dst ? dst : s_szStringBuffer;
        CQW_XmlTextConv::CopyWide(out, capBytes / sizeof(QWchar), text);
        return out;
    }
    QWchar* out = dst ? dst : s_szStringBuffer;
    CQW_XmlTextConv::WideToLatin1(Narrow(out), capBytes, text);
    return out;
}

// ---- kind tests ------------------------------------------------------------------------

bool CQW_XmlElement::IsText() {
    if (m_pRecord) return CQW_XmlChunkHeader::Load(m_pRecord).m_uType == XML_TEXT_NODE;
    return m_pNode && m_pNode->type == XML_TEXT_NODE;
}

bool CQW_XmlElement::IsComment() {
    if (m_pRecord) return CQW_XmlChunkHeader::Load(m_pRecord).m_uType == XML_COMMENT_NODE;
    return m_pNode && m_pNode->type == XML_COMMENT_NODE;
}

// ---- string accessors ------------------------------------------------------------------

const QWchar* CQW_XmlElement::GetTagName(QWchar* dst, int size) {
    if (m_pRecord) {
        const QWchar* name =
            CQW_XmlChunkUtil::StringChars(m_pRecord, CQW_XmlChunkHeader::Load(m_pRecord).m_uNameOffset);
        if (!name) return kEmpty;
        return ResultFromWide(name, dst, size, true);
    }
    if (!m_pNode) return kEmpty;
    return ResultFromUtf8(m_pNode->name, dst, size);
}

const QWchar* CQW_XmlElement::GetAttribute(const QWchar* name, QWchar* dst, int size) {
    if (!IsTag() || !name) return kEmpty;
    if (m_pRecord) {
        const CQW_XmlChunkHeader h = CQW_XmlChunkHeader::Load(m_pRecord);
        CQW_XmlTextConv::WideString narrowName;
        if (!Wide()) narrowName = CQW_XmlTextConv::Latin1ToWide(Narrow(name));
        const QWchar* wanted = Wide() ? name : narrowName.c_str();
        const uint8_t* attr = m_pRecord + h.m_uAttrOffset;
        for (uint32_t i = 0; i < h.m_uAttrCount; ++i) {
            const CQW_XmlChunkUtil::SAttribute a = CQW_XmlChunkUtil::ReadAttribute(attr);
            if (QWwcscmp(a.name, wanted) == 0) return ResultFromWide(a.value, dst, size, true);
            attr += a.size;
        }
        return kEmpty;
    }
    if (!m_pNode) return kEmpty;
    const std::string utf8Name = CallerToUtf8(name);
    xmlChar* value = xmlGetProp(m_pNode, reinterpret_cast<const xmlChar*>(utf8Name.c_str()));
    const QWchar* result = ResultFromUtf8(value, dst, size);
    if (value) xmlFree(value);
    return result;
}

const QWchar* CQW_XmlElement::GetText(QWchar* dst, int size) {
    if (!IsText()) return kEmpty;
    if (m_pRecord) {
        const QWchar* text =
            CQW_XmlChunkUtil::StringChars(m_pRecord, CQW_XmlChunkHeader::Load(m_pRecord).m_uTextOffset);
        return text ? ResultFromWide(text, dst, size, true) : kEmpty;
    }
    return ResultFromUtf8(m_pNode->content, dst, size);
}

const QWchar* CQW_XmlElement::GetComment(QWchar* dst, int size) {
    if (!IsComment()) return kEmpty;
    if (m_pRecord) {
        const QWchar* text =
            CQW_XmlChunkUtil::StringChars(m_pRecord, CQW_XmlChunkHeader::Load(m_pRecord).m_uTextOffset);
        return text ? ResultFromWide(text, dst, size, true) : kEmpty;
    }
    return ResultFromUtf8(m_pNode->content, dst, size);
}

// ---- typed getters ---------------------------------------------------------------------

const QWchar* CQW_XmlElement::FirstChildText() {
    CQW_AbsXmlElement* first = GetFirstChild();
    return first ? first->GetText(nullptr, 0) : nullptr;
}

bool CQW_XmlElement::GetBool(bool def, bool* out) {
    bool result = def;
    if (const QWchar* t = FirstChildText()) {
        if (Wide()) {
            if (QWwcsicmp(t, u"true") == 0)
                result = true;
            else if (QWwcsicmp(t, u"false") == 0)
                result = false;
        } else {
            if (strcasecmp(Narrow(t), "true") == 0)
                result = true;
            else if (strcasecmp(Narrow(t), "false") == 0)
                result = false;
        }
    }
    if (out) *out = result;
    return result;
}

int CQW_XmlElement::GetInt(int def, int* out) {
    int result = def;
    if (const QWchar* t = FirstChildText()) result = Wide() ? QWatoi(t) : int(std::strtol(Narrow(t), nullptr, 10));
    if (out) *out = result;
    return result;
}

unsigned CQW_XmlElement::GetUInt(unsigned def, unsigned* out) {
    unsigned result = def;
    if (const QWchar* t = FirstChildText()) {
        // Both modes read the whole unsigned range (an int conversion would stop at 2^31 - 1).
        char narrow[257];
        if (Wide())
            CQW_XmlTextConv::WideToLatin1(narrow, sizeof(narrow), t);
        else
            CQW_XmlTextConv::CopyNarrow(narrow, sizeof(narrow), Narrow(t));
        result = ParseUInt32(narrow);
    }
    if (out) *out = result;
    return result;
}

float CQW_XmlElement::GetFloat(float def, float* out) {
    float result = def;
    if (const QWchar* t = FirstChildText()) result = float(Wide() ? QWatof(t) : std::strtod(Narrow(t), nullptr));
    if (out) *out = result;
    return result;
}

const QWchar* CQW_XmlElement::GetString(const QWchar* /*name*/, QWchar* dst, int size) {
    const QWchar* t = FirstChildText();
    if (!t) return kEmpty;
    if (Wide()) {
        size_t len = QWwcslen(t);
        if (len >= 2 && t[0] == u'"' && t[len - 1] == u'"') {
            len -= 2;
            if (t == s_szStringBuffer) {
                // Drop the closing quote in place and hand out the text after the opening one.
                s_szStringBuffer[len + 1] = 0;
                t = s_szStringBuffer + 1;
            } else {
                // A record stays as it is: the unquoted text goes to the shared buffer.
                if (len >= size_t(kStringBufferUnits)) len = kStringBufferUnits - 1;
                std::memmove(s_szStringBuffer, t + 1, len * sizeof(QWchar));
                s_szStringBuffer[len] = 0;
                t = s_szStringBuffer;
            }
        }
        if (dst && size > 0 && len < size_t(size)) std::memmove(dst, t, (len + 1) * sizeof(QWchar));
        return t;
    }
    char* text = const_cast<char*>(Narrow(t));
    size_t len = std::strlen(text);
    if (len >= 2 && text[0] == '"' && text[len - 1] == '"') {
        len -= 2;
        if (t == s_szStringBuffer) {
            text[len + 1] = 0;
            text += 1;
        }
    }
    if (dst && size > 0 && len < size_t(size)) std::memmove(Narrow(dst), text, len + 1);
    return reinterpret_cast<const QWchar*>(text);
}

bool CQW_XmlElement::GetColor(unsigned& colour) {
    const QWchar* s = GetString(nullptr, nullptr, 0);
    char narrow[256];
    if (Wide())
        CQW_XmlTextConv::WideToLatin1(narrow, sizeof(narrow), s);
    else
        CQW_XmlTextConv::CopyNarrow(narrow, sizeof(narrow), Narrow(s));
    long v[4] = {0, 0, 0, 0};
    const int n = ScanColour(narrow, v);
    if (n == 3) {
        colour = 0xFF000000u | (unsigned(v[0]) & 0xFF) << 16 | (unsigned(v[1]) & 0xFF) << 8 | (unsigned(v[2]) & 0xFF);
        return true;
    }
    if (n == 4) {
        colour = (unsigned(v[3]) & 0xFF) << 24 | (unsigned(v[0]) & 0xFF) << 16 | (unsigned(v[1]) & 0xFF) << 8 |
                 (unsigned(v[2]) & 0xFF);
        return true;
    }
    colour = 0xFFFFFFFFu;
    return false;
}

// ---- writing ---------------------------------------------------------------------------

bool CQW_XmlElement::SetAttribute(const QWchar* name, const QWchar* value) {
    if (!m_pNode || !name || m_pNode->type != XML_ELEMENT_NODE) return false;
    const std::string utf8Name = CallerToUtf8(name);
    const std::string utf8Value = CallerToUtf8(value);
    if (xmlValidateName(reinterpret_cast<const xmlChar*>(utf8Name.c_str()), 0) != 0) return false;
    return xmlSetProp(m_pNode, reinterpret_cast<const xmlChar*>(utf8Name.c_str()),
                      reinterpret_cast<const xmlChar*>(utf8Value.c_str())) != nullptr;
}

// ---- binary cache ----------------------------------------------------------------------

namespace {

// What one record holds, gathered from the libxml2 node or from the current record.
struct SRecordSource {
    uint32_t type = 0;
    CQW_XmlTextConv::WideString name;
    std::vector<std::pair<CQW_XmlTextConv::WideString, CQW_XmlTextConv::WideString>> attributes;
    bool hasText = false;
    CQW_XmlTextConv::WideString text;
};

void GatherFromNode(xmlNodePtr node, SRecordSource& src) {
    src.type = CQW_XmlChunkUtil::ConvertToXmlElType(node->type);
    src.name = CQW_XmlTextConv::Utf8ToWide(reinterpret_cast<const char*>(node->name));
    // Only element nodes have attributes (other kinds reuse the field).
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            src.attributes.emplace_back(CQW_XmlTextConv::Utf8ToWide(reinterpret_cast<const char*>(a->name)),
                                        CQW_XmlTextConv::Utf8ToWide(reinterpret_cast<const char*>(value)));
            if (value) xmlFree(value);
        }
    }
    if (node->type != XML_ELEMENT_NODE && node->content) {
        src.hasText = true;
        src.text = CQW_XmlTextConv::Utf8ToWide(reinterpret_cast<const char*>(node->content));
    }
}

void GatherFromRecord(const uint8_t* record, SRecordSource& src) {
    const CQW_XmlChunkHeader h = CQW_XmlChunkHeader::Load(record);
    src.type = h.m_uType;
    if (const QWchar* name = CQW_XmlChunkUtil::StringChars(record, h.m_uNameOffset)) src.name = name;
    const uint8_t* attr = record + h.m_uAttrOffset;
    for (uint32_t i = 0; i < h.m_uAttrCount; ++i) {
        const CQW_XmlChunkUtil::SAttribute a = CQW_XmlChunkUtil::ReadAttribute(attr);
        src.attributes.emplace_back(a.name, a.value);
        attr += a.size;
    }
    if (const QWchar* text = CQW_XmlChunkUtil::StringChars(record, h.m_uTextOffset)) {
        src.hasText = true;
        src.text = text;
    }
}

// Appends one string at pos (only measuring when out is null).
bool PutString(uint8_t* out, uint64_t capacity, uint64_t& pos, const CQW_XmlTextConv::WideString& s, bool wide32) {
    const uint32_t n = CQW_XmlChunkUtil::StringSize(s.data(), s.size(), wide32);
    if (out) {
        if (pos > capacity || CQW_XmlChunkUtil::WriteString(out + pos, capacity - pos, s.data(), s.size(), wide32) != n)
            return false;
    }
    pos += n;
    return true;
}

}  // namespace

int CQW_XmlElement::PrecomputeBinaryData(uint8_t* out, uint32_t capacity, uint32_t* size, bool wide32) {
    uint64_t recordSize = 0;
    const int count = WriteRecord(out, capacity, &recordSize, wide32, 1);
    if (size) *size = count > 0 ? uint32_t(recordSize) : 0;
    return count;
}

int CQW_XmlElement::WriteRecord(uint8_t* out, uint64_t capacity, uint64_t* size, bool wide32, uint32_t depth) {
    if (depth > CQW_XmlChunkUtil::kMaxDepth) return 0;
    SRecordSource src;
    if (m_pNode)
        GatherFromNode(m_pNode, src);
    else if (m_pRecord)
        GatherFromRecord(m_pRecord, src);

    CQW_XmlChunkHeader h;
    uint64_t pos = CQW_XmlChunkHeader::kSize;
    if (out && capacity < pos) return 0;
    h.m_uNameOffset = uint32_t(pos);
    if (!PutString(out, capacity, pos, src.name, wide32)) return 0;

    h.m_uAttrCount = uint32_t(src.attributes.size());
    h.m_uAttrOffset = src.attributes.empty() ? 0 : uint32_t(pos);
    for (const auto& a : src.attributes) {
        const uint64_t start = pos;
        pos += CQW_XmlChunkUtil::kAttrHeaderSize;
        if (out && pos > capacity) return 0;
        if (!PutString(out, capacity, pos, a.first, wide32) || !PutString(out, capacity, pos, a.second, wide32))
            return 0;
        if (out) {
            Host::StoreBE32(out + start, uint32_t(pos - start));
            Host::StoreBE32(out + start + 4, 0);
        }
    }

    h.m_uType = src.type;
    h.m_uTextOffset = 0;
    if (src.hasText) {
        h.m_uTextOffset = uint32_t(pos);
        if (!PutString(out, capacity, pos, src.text, wide32)) return 0;
    }

    const int childCount = m_oChildren.GetElementNr();
    h.m_uChildCount = uint32_t(childCount);
    h.m_uChildOffset = childCount > 0 ? uint32_t(pos) : 0;
    int records = 1;
    CQW_AbsXmlElement* child = m_oChildren.GetRootXmlElement();
    for (int i = 0; i < childCount && child; ++i, child = child->m_poNextSibling) {
        uint64_t childSize = 0;
        if (out && pos > capacity) return 0;
        // Every element of a document of this layer is a CQW_XmlElement (its pool makes them).
        const int n = static_cast<CQW_XmlElement*>(child)->WriteRecord(out ? out + pos : nullptr,
                                                                       out ? capacity - pos : 0, &childSize,
                                                                       wide32, depth + 1);
        if (n <= 0) return 0;
        records += n;
        pos += childSize;
    }
    if (pos > 0xFFFFFFFFu) return 0;

    h.m_uSize = uint32_t(pos);
    if (out) {
        h.Store(out);
        m_pRecord = wide32 ? nullptr : out;
    }
    *size = pos;
    return records;
}

bool CQW_XmlElement::RecGenerateXmlSubTree(uint8_t* record, const CQW_XmlChunkUtil::SRecord& rec, uint32_t depth,
                                           uint32_t& made, CQW_XmlChunkUtil::SIncoming& incoming) {
    CQW_XmlElemPrealloc* pool = m_poDoc ? m_poDoc->GetXmlElemPrealloc() : nullptr;
    if (!pool) return false;
    SBuild build = {pool, &incoming, 0, nullptr, nullptr, nullptr, 0};
    const bool whole = RecBuild(record, rec.header.m_uSize, rec.header.m_uChildCount, rec.childStart, depth, build);
    made += build.made;
    return whole;
}

bool CQW_XmlElement::GenerateTreeFromBlock(uint8_t* record, const CQW_XmlChunkUtil::SRecord& rec, uint32_t blockSize,
                                           uint32_t& made, CQW_XmlChunkUtil::SIncoming& incoming) {
    // The pool must hear how far the block was handed out whatever happens here.
    SBuild build = {m_poDoc->GetXmlElemPrealloc(), &incoming, 0, this + 1, this + blockSize, this, blockSize};
    const bool whole = RecBuild(record, rec.header.m_uSize, rec.header.m_uChildCount, rec.childStart, 1, build);
    EndBuild(build);
    made += build.made;
    return whole;
}

inline CQW_XmlElement* CQW_XmlElement::TakeForBuild(SBuild& build) {
    if (build.next != build.end) {
        // Chained as the block's first element (the root) and AddBlock would chain it.
        CQW_XmlElement* e = build.next++;
        e->m_poPoolNext = build.next != build.end ? build.next : nullptr;
        e->m_iPoolState = POOL_BLOCK_OTHER;
        return e;
    }
    // The block is used up: the pool goes on from its last element.
    EndBuild(build);
    CQW_XmlElemPrealloc& pool = *build.pool;
    if (!pool.m_poNextFree && !pool.AddBlock(CQW_XmlElemPrealloc::kGrowBlock)) return nullptr;
    CQW_XmlElement* e = pool.m_poNextFree;
    pool.m_poLast = e;
    pool.m_poNextFree = e->m_poPoolNext;
    return e;
}

void CQW_XmlElement::EndBuild(SBuild& build) {
    if (!build.block) return;
    build.pool->EndBlock(build.block, build.blockSize, uint32_t(build.next - build.block));
    build.next = build.end = build.block = nullptr;
    build.blockSize = 0;
}

// The elements come fresh from the document's pool (never handed out, so still as
// constructed), so taking one and appending it is newXmlElement(null, false) followed by
// AppendChild without their general checks. The children of one element are chained as
// they are made, and its list takes them all at the end.
bool CQW_XmlElement::RecBuild(uint8_t* record, uint32_t size, uint32_t count, uint32_t pos, uint32_t depth,
                              SBuild& build) {
    CQW_XmlChunkUtil::SIncoming& incoming = *build.incoming;
    CQW_AbsXmlDoc* const doc = m_poDoc;
    // The block's hand-out cursor is kept here, and given back around the calls that
    // use the build.
    CQW_XmlElement* next = build.next;
    CQW_XmlElement* end = build.end;
    CQW_XmlElement* first = nullptr;
    CQW_XmlElement* last = nullptr;
    uint32_t made = 0;
    bool whole = depth < CQW_XmlChunkUtil::kMaxDepth;
    for (uint32_t i = 0; whole && i < count; ++i) {
        CQW_XmlChunkUtil::SRecord child;
        if (pos >= size || !CQW_XmlChunkUtil::CheckLoadedRecord(record + pos, size - pos, child, incoming)) {
            whole = false;
            break;
        }
        CQW_XmlElement* e;
        if (next != end) {
            // Chained as the block's first element (the root) was and AddBlock would chain it.
            e = next++;
            e->m_poPoolNext = next != end ? next : nullptr;
            e->m_iPoolState = POOL_BLOCK_OTHER;
        } else {
            build.next = next;
            e = TakeForBuild(build);
            next = build.next;
            end = build.end;
            if (!e) {
                whole = false;
                break;
            }
        }
        // Fresh: no node, no children, no sibling yet (Initialize(null, doc) has nothing to do
        // but the document).
        e->m_poDoc = doc;
        e->m_poParent = this;
        e->m_pRecord = record + pos;
        if (last) {
            last->m_poNextSibling = e;
        } else {
            first = e;
        }
        last = e;
        ++made;
        const uint32_t childSize = child.header.m_uSize;
        if (child.header.m_uChildCount != 0) {
            build.next = next;
            whole = e->RecBuild(record + pos, childSize, child.header.m_uChildCount, child.childStart, depth + 1, build);
            next = build.next;
            end = build.end;
        }
        pos += childSize;
    }
    build.next = next;
    // The children made so far, even when a later one failed, join the list.
    if (first) {
        if (m_oChildren.m_poLast) {
            m_oChildren.m_poLast->m_poNextSibling = first;
        } else {
            m_oChildren.m_poFirst = first;
        }
        m_oChildren.m_poLast = last;
        m_oChildren.m_iCount += int(made);
        m_iChildCount += int(made);
    }
    build.made += made;
    return whole && pos == size;
}

void CQW_XmlElement::RecResetBinaryData() {
    m_pRecord = nullptr;
    for (CQW_AbsXmlElement* c = m_oChildren.GetRootXmlElement(); c; c = c->m_poNextSibling)
        static_cast<CQW_XmlElement*>(c)->RecResetBinaryData();
}
