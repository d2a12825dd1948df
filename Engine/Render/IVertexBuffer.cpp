/*
 * Gives vertex data a typed face: callers name a usage and a vertex number, and the code finds the
 * bytes and converts them. The declaration held here says which elements a vertex has and is what
 * the Has tests scan, locked or not. Reading and writing need a lock: AcquireEditor borrows an
 * access table built from the declaration, and Element uses it to turn a usage pair and a vertex
 * into an address and codec. The named getters and setters funnel through GetWords and SetWords,
 * which exchange raw 32-bit words with that codec. ReleaseHeldEditor ends the lock, after which
 * accessors do nothing.
 */
#include "Engine/Render/IVertexBuffer.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/GArchive.h"
#include "Engine/Render/CVBStreamEditorManager.h"

namespace NOX {

namespace {
// The most values an element exchanges: eight components.
constexpr unsigned int kMaxValues = 8;
}  // namespace

// Starts unlocked and with no vertices. No end marker is added here, so the scans below are also
// bounded by the array's size and do not rely on a marker alone.
IVertexBuffer::IVertexBuffer()
    : m_uiElementSize(0), m_uiNumElements(0), m_pLockedData(nullptr), m_pEditor(nullptr) {}

// The access table belongs to the pool, so it is handed back rather than deleted. With no lock
// held this only clears two null pointers.
IVertexBuffer::~IVertexBuffer() { ReleaseHeldEditor(); }

unsigned int IVertexBuffer::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these lines is the order of the fields in the record, so moving or adding
        // one changes what archives already written mean.
        total += archive >> m_uiElementSize;
        total += archive >> m_uiNumElements;
        total += archive >> m_Declaration;
        total += archive.ReserveRawMemory(0, m_pLockedData);
        total += archive.ReserveRawMemory(0, m_pEditor);
    }
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int IVertexBuffer::GetClassId() const { return 0xFFFFFFFFu; }

int IVertexBuffer::SetStream(unsigned int) const { return 0; }
unsigned int IVertexBuffer::GetNumElements() const { return m_uiNumElements; }
unsigned int IVertexBuffer::GetSize__() const { return 0; }
unsigned int IVertexBuffer::GetElementSize() const { return m_uiElementSize; }
// Gives null even when m_Declaration is filled, unless a derived class overrides it, so a caller
// going through the interface has to be ready for null.
const IVertexBuffer::Declaration* IVertexBuffer::GetVertexDeclaration() const { return nullptr; }
void IVertexBuffer::SetVertexDeclaration(unsigned int, void*) {}

// --- Presence.

bool IVertexBuffer::HasCount(unsigned int usage, unsigned int usageIndex, unsigned int count) const {
    // Counts the elements before the end marker and looks no further than the array's size, so an
    // empty array gives 0 and the loop is skipped.
    const unsigned int n = CountDeclarationElements(m_Declaration.begin(), m_Declaration.size());
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = m_Declaration[i];
        // The type is checked against DECLTYPE_COUNT before it indexes the type table below; an
        // element with a type outside the table never matches.
        if (e.m_uiUsage != usage || e.m_uiUsageIndex != usageIndex || e.m_uiType >= DECLTYPE_COUNT) continue;
        // Count 0 stands for the 8-8-8-8 colour, which HasC requires exactly.
        if (count == 0 ? e.m_uiType == DECLTYPE_COLOR8888 : g_VBDeclTypeInfoTable[e.m_uiType].count == count) {
            return true;
        }
    }
    // A pair found with the wrong component count does not end the search; a later element of the
    // same pair may still match, and only then is the answer true.
    return false;
}

// Unlike HasCount this ignores the type, so it is true for a pair stored in a form that the named
// tests reject.
bool IVertexBuffer::Has(unsigned int usage, unsigned int usageIndex) const {
    const unsigned int n = CountDeclarationElements(m_Declaration.begin(), m_Declaration.size());
    for (unsigned int i = 0; i < n; ++i) {
        if (m_Declaration[i].m_uiUsage == usage && m_Declaration[i].m_uiUsageIndex == usageIndex) return true;
    }
    return false;
}

// The count must match exactly: a position of four components answers HasXYZW and not HasXYZ,
// although GetXYZ still reads its first three values.
bool IVertexBuffer::HasXYZ() const { return HasCount(DECLUSAGE_POSITION, 0, 3); }
bool IVertexBuffer::HasC() const { return HasCount(DECLUSAGE_COLOR, 0, 0); }
bool IVertexBuffer::HasN() const { return HasCount(DECLUSAGE_NORMAL, 0, 3); }
bool IVertexBuffer::HasU0V0() const { return HasCount(DECLUSAGE_TEXCOORD, 0, 2); }
bool IVertexBuffer::HasU1V1() const { return HasCount(DECLUSAGE_TEXCOORD, 1, 2); }
bool IVertexBuffer::HasU2V2() const { return HasCount(DECLUSAGE_TEXCOORD, 2, 2); }
bool IVertexBuffer::HasU3V3() const { return HasCount(DECLUSAGE_TEXCOORD, 3, 2); }
bool IVertexBuffer::HasU4V4() const { return HasCount(DECLUSAGE_TEXCOORD, 4, 2); }
bool IVertexBuffer::HasU5V5() const { return HasCount(DECLUSAGE_TEXCOORD, 5, 2); }
bool IVertexBuffer::HasU6V6() const { return HasCount(DECLUSAGE_TEXCOORD, 6, 2); }
bool IVertexBuffer::HasU7V7() const { return HasCount(DECLUSAGE_TEXCOORD, 7, 2); }
// Tangents and binormals count only when they have four components; a three-component tangent
// makes this false, yet Has finds it.
bool IVertexBuffer::HasT0() const { return HasCount(DECLUSAGE_TANGENT, 0, 4); }
bool IVertexBuffer::HasT1() const { return HasCount(DECLUSAGE_TANGENT, 1, 4); }
bool IVertexBuffer::HasT2() const { return HasCount(DECLUSAGE_TANGENT, 2, 4); }
bool IVertexBuffer::HasT3() const { return HasCount(DECLUSAGE_TANGENT, 3, 4); }
bool IVertexBuffer::HasB0() const { return HasCount(DECLUSAGE_BINORMAL, 0, 4); }
bool IVertexBuffer::HasB1() const { return HasCount(DECLUSAGE_BINORMAL, 1, 4); }
bool IVertexBuffer::HasB2() const { return HasCount(DECLUSAGE_BINORMAL, 2, 4); }
bool IVertexBuffer::HasB3() const { return HasCount(DECLUSAGE_BINORMAL, 3, 4); }
bool IVertexBuffer::HasW() const { return HasCount(DECLUSAGE_BLENDWEIGHT, 0, 4); }
bool IVertexBuffer::HasI() const { return HasCount(DECLUSAGE_BLENDINDICES, 0, 4); }
bool IVertexBuffer::HasXYZW() const { return HasCount(DECLUSAGE_POSITION, 0, 4); }

// --- Element access.

unsigned char* IVertexBuffer::Element(unsigned int usage, unsigned int usageIndex, unsigned int v, VertexGetFunc* get,
                                      VertexSetFunc* set, unsigned int* count) const {
    // The table exists only during a lock, so this is the test that makes accessors do nothing on
    // an unlocked buffer. The vertex number is unsigned, so a negative one passed in wraps to a
    // huge value and fails the range test too.
    if (!m_pEditor || v >= m_uiNumElements) return nullptr;
    const CVBLockedDataEditor::SEntry* entry = m_pEditor->Find(usage, usageIndex);
    if (!entry || !entry->address) return nullptr;
    // Each caller wants one codec and passes null for the other. The count has no such test and
    // must always be given.
    if (get) *get = entry->get;
    if (set) *set = entry->set;
    *count = entry->count;
    // The entry's address is the element in vertex 0, and each further vertex lies one stride on.
    // With a stride of 32, vertex 10 is 320 bytes past it.
    return entry->address + static_cast<unsigned long>(v) * m_pEditor->GetStride();
}

bool IVertexBuffer::GetWords(unsigned int usage, unsigned int usageIndex, unsigned int v, void* out,
                             unsigned int n) const {
    // These stay null and 0 if the lookup fails, so the codec must not be called before the
    // element has been tested.
    VertexGetFunc get = nullptr;
    unsigned int count = 0;
    const unsigned char* element = Element(usage, usageIndex, v, &get, nullptr, &count);
    if (!element) return false;
    // The codec fills a buffer of its own size; the caller receives what it holds room for.
    u32 words[kMaxValues] = {};
    get(element, words);
    // Copies the smaller of the two counts. GetXYZ on a four-component position copies 3 words, 12
    // bytes; GetXYZW on a three-component one also copies 3, and w is left alone. The bits are
    // copied unchanged, so the caller's type must suit the element's.
    std::memcpy(out, words, sizeof(u32) * (n < count ? n : count));
    return true;
}

// Can be const because it writes to the locked vertex memory and changes no field of the buffer.
void IVertexBuffer::SetWords(unsigned int usage, unsigned int usageIndex, unsigned int v, const void* values,
                             unsigned int n) const {
    VertexSetFunc set = nullptr;
    unsigned int count = 0;
    unsigned char* element = Element(usage, usageIndex, v, nullptr, &set, &count);
    if (!element) return;
    // Zeroed in full because the codec may take more values than the caller gave: SetXYZ on a
    // four-component element passes 0 as the fourth.
    u32 words[kMaxValues] = {};
    // The limit keeps a large count from running past the local array. The source must hold as
    // many words as are asked for, up to eight.
    std::memcpy(words, values, sizeof(u32) * (n < kMaxValues ? n : kMaxValues));
    set(element, words);
}

// Loads the caller's values first and writes them back afterwards, so the result of GetWords can
// be ignored: on a failed or short read the untouched slots return what they held. Get3 and Get4
// work the same way.
void IVertexBuffer::Get2(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b) const {
    float f[2] = {a, b};
    GetWords(usage, usageIndex, v, f, 2);
    a = f[0];
    b = f[1];
}

void IVertexBuffer::Get3(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b,
                         float& c) const {
    float f[3] = {a, b, c};
    GetWords(usage, usageIndex, v, f, 3);
    a = f[0];
    b = f[1];
    c = f[2];
}

void IVertexBuffer::Get4(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b, float& c,
                         float& d) const {
    float f[4] = {a, b, c, d};
    GetWords(usage, usageIndex, v, f, 4);
    a = f[0];
    b = f[1];
    c = f[2];
    d = f[3];
}

// Only the first n of the four values are passed on. SetU0V0 gives 2, so its last two arguments
// merely fill the parameter list.
void IVertexBuffer::Set4(unsigned int usage, unsigned int usageIndex, unsigned int v, float a, float b, float c,
                         float d, unsigned int n) const {
    const float f[4] = {a, b, c, d};
    SetWords(usage, usageIndex, v, f, n);
}

void IVertexBuffer::GetXYZ(unsigned int v, float& x, float& y, float& z) const { Get3(DECLUSAGE_POSITION, 0, v, x, y, z); }
void IVertexBuffer::GetN(unsigned int v, float& x, float& y, float& z) const { Get3(DECLUSAGE_NORMAL, 0, v, x, y, z); }
void IVertexBuffer::GetC(unsigned int v, float& r, float& g, float& b, float& a) const {
    Get4(DECLUSAGE_COLOR, 0, v, r, g, b, a);
}
void IVertexBuffer::GetU0V0(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 0, v, s, t); }
void IVertexBuffer::GetU1V1(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 1, v, s, t); }
void IVertexBuffer::GetU2V2(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 2, v, s, t); }
void IVertexBuffer::GetU3V3(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 3, v, s, t); }
void IVertexBuffer::GetU4V4(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 4, v, s, t); }
void IVertexBuffer::GetU5V5(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 5, v, s, t); }
void IVertexBuffer::GetU6V6(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 6, v, s, t); }
void IVertexBuffer::GetU7V7(unsigned int v, float& s, float& t) const { Get2(DECLUSAGE_TEXCOORD, 7, v, s, t); }
void IVertexBuffer::GetT0(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_TANGENT, 0, v, x, y, z, w);
}
void IVertexBuffer::GetT1(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_TANGENT, 1, v, x, y, z, w);
}
void IVertexBuffer::GetT2(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_TANGENT, 2, v, x, y, z, w);
}
void IVertexBuffer::GetT3(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_TANGENT, 3, v, x, y, z, w);
}
void IVertexBuffer::GetB0(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_BINORMAL, 0, v, x, y, z, w);
}
void IVertexBuffer::GetB1(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_BINORMAL, 1, v, x, y, z, w);
}
void IVertexBuffer::GetB2(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_BINORMAL, 2, v, x, y, z, w);
}
void IVertexBuffer::GetB3(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_BINORMAL, 3, v, x, y, z, w);
}
// The array needs room for four floats. An element with fewer weights fills only the first ones.
void IVertexBuffer::GetW(unsigned int v, float* weights) const {
    if (weights) GetWords(DECLUSAGE_BLENDWEIGHT, 0, v, weights, 4);
}
void IVertexBuffer::GetI(unsigned int v, unsigned char* indices) const {
    if (!indices) return;
    // Indices the element does not have keep their values.
    u32 words[4] = {indices[0], indices[1], indices[2], indices[3]};
    // Leaves before the write-back when there is no lock, no such element or no such vertex.
    if (!GetWords(DECLUSAGE_BLENDINDICES, 0, v, words, 4)) return;
    // Each word is cut to its low 8 bits, so an index of 300 would come back as 44.
    for (unsigned int k = 0; k < 4; ++k) indices[k] = static_cast<unsigned char>(words[k]);
}
void IVertexBuffer::GetXYZW(unsigned int v, float& x, float& y, float& z, float& w) const {
    Get4(DECLUSAGE_POSITION, 0, v, x, y, z, w);
}

void IVertexBuffer::SetXYZ(unsigned int v, float x, float y, float z) { Set4(DECLUSAGE_POSITION, 0, v, x, y, z, 0, 3); }
void IVertexBuffer::SetN(unsigned int v, float x, float y, float z) { Set4(DECLUSAGE_NORMAL, 0, v, x, y, z, 0, 3); }
void IVertexBuffer::SetC(unsigned int v, float r, float g, float b, float a) { Set4(DECLUSAGE_COLOR, 0, v, r, g, b, a, 4); }
void IVertexBuffer::SetU0V0(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 0, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU1V1(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 1, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU2V2(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 2, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU3V3(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 3, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU4V4(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 4, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU5V5(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 5, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU6V6(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 6, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetU7V7(unsigned int v, float s, float t) { Set4(DECLUSAGE_TEXCOORD, 7, v, s, t, 0, 0, 2); }
void IVertexBuffer::SetT0(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_TANGENT, 0, v, x, y, z, w, 4); }
void IVertexBuffer::SetT1(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_TANGENT, 1, v, x, y, z, w, 4); }
void IVertexBuffer::SetT2(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_TANGENT, 2, v, x, y, z, w, 4); }
void IVertexBuffer::SetT3(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_TANGENT, 3, v, x, y, z, w, 4); }
void IVertexBuffer::SetB0(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_BINORMAL, 0, v, x, y, z, w, 4); }
void IVertexBuffer::SetB1(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_BINORMAL, 1, v, x, y, z, w, 4); }
void IVertexBuffer::SetB2(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_BINORMAL, 2, v, x, y, z, w, 4); }
void IVertexBuffer::SetB3(unsigned int v, float x, float y, float z, float w) { Set4(DECLUSAGE_BINORMAL, 3, v, x, y, z, w, 4); }
// All four weights are read from the array, even if the element stores fewer.
void IVertexBuffer::SetW(unsigned int v, const float* weights) {
    if (weights) SetWords(DECLUSAGE_BLENDWEIGHT, 0, v, weights, 4);
}
void IVertexBuffer::SetI(unsigned int v, const unsigned char* indices) {
    if (!indices) return;
    // The bytes are widened to integer words, not turned into floats, because codecs exchange one
    // 32-bit word per value.
    const u32 words[4] = {indices[0], indices[1], indices[2], indices[3]};
    SetWords(DECLUSAGE_BLENDINDICES, 0, v, words, 4);
}
void IVertexBuffer::SetXYZW(unsigned int v, float x, float y, float z, float w) {
    Set4(DECLUSAGE_POSITION, 0, v, x, y, z, w, 4);
}

// Picks no conversion by its output type: a float element holding 1.0 arrives here as the bits
// 0x3F800000.
void IVertexBuffer::Get(unsigned int usage, unsigned int usageIndex, unsigned int v, unsigned int* out,
                        unsigned int capacity) const {
    if (out) GetWords(usage, usageIndex, v, out, capacity);
}

void IVertexBuffer::Get(unsigned int usage, unsigned int usageIndex, unsigned int v, float* out,
                        unsigned int capacity) const {
    if (out) GetWords(usage, usageIndex, v, out, capacity);
}

// A count above eight is cut to eight by SetWords, and a null source writes nothing.
void IVertexBuffer::Set(unsigned int usage, unsigned int usageIndex, unsigned int v, const float* values,
                        unsigned int count) const {
    if (values) SetWords(usage, usageIndex, v, values, count);
}

// --- Set-up, copies, locks.

void IVertexBuffer::MakeEmpty() {
    // A count of 0 also makes Element refuse every vertex, even if an access table is still held.
    m_uiNumElements = 0;
    m_uiElementSize = 0;
    m_Declaration.clear();
    m_Declaration.push_back(SVertexElement::DeclarationEnd());
}

int IVertexBuffer::Init(unsigned int count, const SVertexElement* declaration) {
    // Checked before any field is changed or the elements are copied, since the stride and the
    // type lookups depend on valid types.
    if (!IsValidDeclaration(declaration)) {
        CLog::OnConsole("IVertexBuffer: a declaration outside the tables, or a vertex wider than %u bytes\n",
                        kMaxVertexSize);
        MakeEmpty();
        return 0;
    }
    m_uiNumElements = count;
    m_uiElementSize = ComputeVertexSize(declaration);
    m_Declaration.clear();
    const unsigned int n = CountDeclarationElements(declaration);
    // Room for the marker is included: three elements need 4 slots. The capacity is read again
    // afterwards because that is how a failed allocation shows; pushing without the room would
    // leave a declaration cut short.
    if (m_Declaration.capacity() < n + 1) m_Declaration.reserve(n + 1);
    if (m_Declaration.capacity() < n + 1) {
        MakeEmpty();
        return 0;
    }
    for (unsigned int i = 0; i < n; ++i) m_Declaration.push_back(declaration[i]);
    m_Declaration.push_back(SVertexElement::DeclarationEnd());
    return 1;
}

bool IVertexBuffer::CheckLoadedDeclaration() {
    const unsigned long size = m_Declaration.size();
    const unsigned int n = CountDeclarationElements(m_Declaration.begin(), size);
    // The first end marker must be in the last slot: with 4 slots, n has to be 3. The size is
    // tested first because size - 1 would wrap round for an empty array, and n is a valid index
    // only once the second test has passed.
    const bool closed = size >= 1 && n == size - 1 && m_Declaration[n].IsEnd();
    // The stride is stored in the record apart from the declaration, so the two can disagree; it
    // is worked out again and compared. Both calls run only on a closed declaration.
    if (closed && IsValidDeclaration(m_Declaration.begin(), size) &&
        m_uiElementSize == ComputeVertexSize(m_Declaration.begin(), size)) {
        return true;
    }
    MakeEmpty();
    return false;
}

// Copies the layout and the count, not the vertices; a derived class has to deal with the data
// itself.
int IVertexBuffer::Copy(IVertexBuffer& target) const {
    // Comes first because the target's access table was built from the declaration about to be
    // replaced.
    target.ReleaseHeldEditor();
    target.m_uiElementSize = m_uiElementSize;
    target.m_uiNumElements = m_uiNumElements;
    // Copying a buffer onto itself skips the array assignment, but its lock has still been ended
    // above.
    if (&target.m_Declaration != &m_Declaration) {
        target.m_Declaration = m_Declaration;
        // A size that differs after the assignment is the sign that memory ran out. The target is
        // then emptied so that its count and stride do not describe a declaration it lacks.
        if (target.m_Declaration.size() != m_Declaration.size()) {
            target.MakeEmpty();
            return 0;
        }
    }
    return 1;
}

// The qualified name bypasses virtual dispatch, so a derived class's own Copy is not run from
// here.
int IVertexBuffer::Instance(IVertexBuffer& target) const { return IVertexBuffer::Copy(target); }

int IVertexBuffer::CopyToClipVertexFormat(ClipVertex*, unsigned int, unsigned int, unsigned int) const { return 0; }
int IVertexBuffer::ClipVertexBuffer(ClipVertex*, bool, const GPlane*, unsigned int) const { return 0; }

void* IVertexBuffer::GetPrivateData(void*, unsigned int* size) const {
    // The size is set to 0 so that a caller reading it after the call sees no data.
    if (size) *size = 0;
    return nullptr;
}

const void* IVertexBuffer::GetNativeVertexBuffer() const { return nullptr; }
void* IVertexBuffer::GetNativeVertexBuffer() { return nullptr; }

// Does not set m_pLockedData, which IsLocked tests; the accessors test m_pEditor. A class that
// locks has to keep the two in step. Both are mutable so that const buffers can be locked.
bool IVertexBuffer::AcquireEditor(void* data) const {
    if (m_pEditor) return true;  // a second lock keeps the table it holds
    CVBStreamEditorManager* pool = CVBStreamEditorManager::Get();
    // No pool, or no free table, both end as null and false, and the accessors stay inactive.
    m_pEditor = pool ? pool->GetEditor(data, m_Declaration) : nullptr;
    return m_pEditor != nullptr;
}

// Can be called at any time, also twice or without a lock, as the destructor and Copy do.
void IVertexBuffer::ReleaseHeldEditor() const {
    if (m_pEditor) {
        // The pool is looked up again and may be gone by now; the pointer is then simply dropped.
        if (CVBStreamEditorManager* pool = CVBStreamEditorManager::Get()) pool->ReleaseEditor(*m_pEditor);
    }
    // Cleared at once, because the pool may give the same table to another buffer.
    m_pEditor = nullptr;
    m_pLockedData = nullptr;
}

}  // namespace NOX
