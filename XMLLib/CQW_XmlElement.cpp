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
    SetRecord(nullptr);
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
        const uint8_t* record = TurnedRecord();
        const QWchar* name = CQW_XmlChunkUtil::StringChars(record, CQW_XmlChunkHeader::Load(record).m_uNameOffset);
        if (!name) return kEmpty;
        return ResultFromWide(name, dst, size, true);
    }
    if (!m_pNode) return kEmpty;
    return ResultFromUtf8(m_pNode->name, dst, size);
}

const QWchar* CQW_XmlElement::GetAttribute(const QWchar* name, QWchar* dst, int size) {
    if (!IsTag() || !name) return kEmpty;
    if (m_pRecord) {
        const uint8_t* record = TurnedRecord();
        const CQW_XmlChunkHeader h = CQW_XmlChunkHeader::Load(record);
        CQW_XmlTextConv::WideString narrowName;
        if (!Wide()) narrowName = CQW_XmlTextConv::Latin1ToWide(Narrow(name));
        const QWchar* wanted = Wide() ? name : narrowName.c_str();
        const uint8_t* attr = record + h.m_uAttrOffset;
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
        const uint8_t* record = TurnedRecord();
        const QWchar* text = CQW_XmlChunkUtil::StringChars(record, CQW_XmlChunkHeader::Load(record).m_uTextOffset);
        return text ? ResultFromWide(text, dst, size, true) : kEmpty;
    }
    return ResultFromUtf8(m_pNode->content, dst, size);
}

const QWchar* CQW_XmlElement::GetComment(QWchar* dst, int size) {
    if (!IsComment()) return kEmpty;
    if (m_pRecord) {
        const uint8_t* record = TurnedRecord();
        const QWchar* text = CQW_XmlChunkUtil::StringChars(record, CQW_XmlChunkHeader::Load(record).m_uTextOffset);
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
        GatherFromRecord(TurnedRecord(), src);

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
        // The new record is in file order; a 32-bit one is not answered from.
        SetRecord(wide32 ? nullptr : out);
    }
    *size = pos;
    return records;
}

namespace {

// Elements for a tree being built from records: made in place from a block being handed
// out in order, the first of which is the tree's root. Each is linked to the next one
// of the block as it is made; the pool mends the last link when the block ends
// (CQW_XmlElemPrealloc::EndBlock).
struct SBlockTaker {
    CQW_XmlElement* first;
    CQW_XmlElement* next;
    CQW_XmlElement* end;
    uint32_t Taken() const { return uint32_t(next - first); }
    CQW_XmlElement* operator()() {
        if (next == end) return nullptr;
        CQW_XmlElement* e = new (static_cast<void*>(next)) CQW_XmlElement;
        ++next;
        e->m_poPoolNext = next;
        e->m_iPoolState = CQW_XmlElement::POOL_BLOCK_OTHER;
        return e;
    }
};

// Or taken one by one from the document's pool, at most left of them.
struct SPoolTaker {
    CQW_AbsXmlDoc* doc;
    uint32_t limit;
    uint32_t left;
    uint32_t Taken() const { return limit - left; }
    CQW_XmlElement* operator()() {
        if (left == 0) return nullptr;
        --left;
        return static_cast<CQW_XmlElement*>(doc->newXmlElement(nullptr, false));
    }
};

}  // namespace

bool CQW_XmlElement::GenerateTreeFromBlock(const CQW_XmlChunkUtil::SRecord& rec, uint32_t blockSize,
                                           uint32_t& made) {
    SBlockTaker take = {this + 1, this + 1, this + blockSize};
    const bool whole = BuildBelow(rec, take);
    made += take.Taken();
    // The pool must hear how far the block was handed out whatever happened.
    m_poDoc->GetXmlElemPrealloc()->EndBlock(this, blockSize, uint32_t(take.next - this));
    return whole;
}

bool CQW_XmlElement::RecGenerateXmlSubTree(const CQW_XmlChunkUtil::SRecord& rec, uint32_t limit, uint32_t& made) {
    if (!m_poDoc) return false;
    SPoolTaker take = {m_poDoc, limit, limit};
    const bool whole = BuildBelow(rec, take);
    made += take.Taken();
    return whole;
}

// The tree is built in document order without recursion. The element whose children are
// being made is the current parent; where its next child record starts, where its record
// ends, how many children it still expects and its last child so far are kept here, and
// its links and count are stored into it before going down into a child, before going
// back up, and when the build stops, so that stopping anywhere leaves a consistent tree
// (its children so far are the count its record announces less the ones still expected).
// Going back up takes the parent's parent, whose next child starts where the parent's
// record ended and which still expects its count less the children it has.
// A fresh element has no node, children or sibling: taking and linking it is
// newXmlElement(null, false) followed by AppendChild, without their general checks.
template <class Taker>
bool CQW_XmlElement::BuildBelow(const CQW_XmlChunkUtil::SRecord& rec, Taker& take) {
    CQW_AbsXmlDoc* const doc = m_poDoc;
    CQW_XmlElement* parent = this;
    uint8_t* next = m_pRecord + rec.childStart;  // never past end
    uint8_t* end = m_pRecord + rec.size;
    uint32_t left = rec.childCount;
    uint32_t depth = 1;
    CQW_XmlElement* last = nullptr;
    bool whole = false;
    auto store = [&]() {
        const int children = int(Host::LoadBE32(parent->m_pRecord + 28) - left);
        parent->m_oChildren.m_poLast = last;
        parent->m_oChildren.m_iCount = children;
        parent->m_iChildCount = children;
    };
    for (;;) {
        if (left != 0) {
            uint8_t* const record = next;
            CQW_XmlChunkUtil::SRecord child;
            if (!CQW_XmlChunkUtil::CheckRecord(record, uint32_t(end - record), child)) break;
            CQW_XmlElement* e = take();
            if (!e) break;
            e->m_poDoc = doc;
            e->m_poParent = parent;
            e->m_pRecord = record;
            if (last) {
                last->m_poNextSibling = e;
            } else {
                parent->m_oChildren.m_poFirst = e;
            }
            last = e;
            --left;
            next = record + child.size;
            if (child.childCount == 0) continue;
            // The commonest element with children holds one text: a single child record
            // without children of its own that fills the rest of the record is made here,
            // without going down. Anything else (or a failure) goes down the general way.
            if (child.childCount == 1 && depth + 1 < CQW_XmlChunkUtil::kMaxDepth) {
                uint8_t* only = record + child.childStart;
                CQW_XmlChunkUtil::SRecord leaf;
                if (CQW_XmlChunkUtil::CheckRecord(only, child.size - child.childStart, leaf) && leaf.childCount == 0 &&
                    leaf.size == child.size - child.childStart) {
                    if (CQW_XmlElement* t = take()) {
                        t->m_poDoc = doc;
                        t->m_poParent = e;
                        t->m_pRecord = only;
                        e->m_oChildren.m_poFirst = t;
                        e->m_oChildren.m_poLast = t;
                        e->m_oChildren.m_iCount = 1;
                        e->m_iChildCount = 1;
                        continue;
                    }
                }
            }
            // Down into the new element. Its own children would lie deeper than allowed.
            store();
            parent = e;
            last = nullptr;
            left = child.childCount;
            if (++depth >= CQW_XmlChunkUtil::kMaxDepth) break;
            next = record + child.childStart;
            end = record + child.size;
            continue;
        }
        // The children must fill the rest of the parent's record.
        if (next != end) break;
        store();
        if (parent == this) {
            whole = true;
            break;
        }
        CQW_XmlElement* up = static_cast<CQW_XmlElement*>(parent->m_poParent);
        const uint8_t* upRecord = up->m_pRecord;
        last = parent;
        left = Host::LoadBE32(upRecord + 28) - uint32_t(up->m_iChildCount);
        end = up->m_pRecord + Host::LoadBE32(upRecord + 8);
        parent = up;
        --depth;
    }
    if (!whole) store();
    return whole;
}

void CQW_XmlElement::RecResetBinaryData() {
    SetRecord(nullptr);
    for (CQW_AbsXmlElement* c = m_oChildren.GetRootXmlElement(); c; c = c->m_poNextSibling)
        static_cast<CQW_XmlElement*>(c)->RecResetBinaryData();
}
