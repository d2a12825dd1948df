// Vertex and index buffers made by class id: declarations, locking and the typed
// accessors, the access-table pool and its limit, sizing, copies, and what the graphics
// processor is given to draw them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Engine/Render/CBufferEditor.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CVBStreamEditorManager.h"
#include "Engine/Render/CVertexBufferEditor.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace NOX;

namespace {

// This has to stand before the declaration below, which copies it: objects in one source file are
// initialised from top to bottom.
const SVertexElement kEnd = SVertexElement::DeclarationEnd();
const SVertexElement kPositionColour[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                          {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};

// The two registerers live no longer than this constructor, so what the tests rely on is the entry
// they leave with the managers.
struct SRegistered {
    SRegistered() {
        CWIIVertexBuffer::Registerer vertices;
        CWIIIndexBuffer16::Registerer indices;
    }
};

// Registers the classes itself, so a test that makes its buffers here needs no setup. The result
// is null when the declaration or the size is refused; otherwise the caller holds one reference
// and gives it up with Release.
IVertexBuffer* MakeBuffer(unsigned int count, const SVertexElement* declaration) {
    SRegistered registered;
    return CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, count, declaration);
}

unsigned int FreeEditors() { return CVBStreamEditorManager::Get()->GetFreeCount(); }

// Init comes first because the heap handle is read straight after it. A test calls this while a
// buffer is alive, so a repeated Init has to leave the existing heap alone. The figure is the sum
// of the free blocks, not the largest one.
u32 FreeHeap() {
    CExtMemAllocatorBase::Init();
    return MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle);
}

}  // namespace

TEST(VertexBuffer, ManagersCreateRegisteredClassesOnly) {
    SRegistered registered;
    IVertexBuffer* vb = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 3, kPositionColour);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetRefCount(), 1);
    EXPECT_EQ(vb->GetClassId(), 0xBABE1D48u);
    EXPECT_EQ(vb->GetNumElements(), 3u);
    // Three floats and four colour bytes: 12 + 4 = 16.
    EXPECT_EQ(vb->GetElementSize(), 16u);
    ASSERT_NE(vb->GetVertexDeclaration(), nullptr);
    // The stored declaration keeps its end marker, so two elements count as three.
    EXPECT_EQ(vb->GetVertexDeclaration()->size(), 3u);
    EXPECT_TRUE((*vb->GetVertexDeclaration())[2].IsEnd());
    Release(vb);
    EXPECT_EQ(CVertexBufferManager::Create(0x12345678, 3, kPositionColour), nullptr);

    IIndexBuffer* ib = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, 7);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->GetClassId(), 0xBABEA020u);
    EXPECT_EQ(ib->GetNumElements(), 7u);
    EXPECT_EQ(ib->GetElementSize(), 2u);
    EXPECT_EQ(ib->GetType(), 1u);
    Release(ib);
    EXPECT_EQ(CIndexBufferManager::Create(0x12345678, 7), nullptr);
    // A count of zero is valid: the buffer object exists but has no storage, and its data pointer
    // is null.
    ib = CWIIIndexBuffer16::Create(0);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->GetNumElements(), 0u);
    EXPECT_EQ(static_cast<CWIIIndexBuffer16*>(ib)->GetData().begin(), nullptr);
    Release(ib);
}

TEST(VertexBuffer, AccessorsRoundTripWhileLocked) {
    IVertexBuffer* vb = MakeBuffer(4, kPositionColour);
    ASSERT_NE(vb, nullptr);
    EXPECT_TRUE(vb->HasXYZ());
    EXPECT_TRUE(vb->HasC());
    EXPECT_FALSE(vb->HasXYZW());
    EXPECT_FALSE(vb->HasN());
    EXPECT_TRUE(vb->Has(DECLUSAGE_COLOR, 0));
    void* data = vb->LockData(LOCKMODE_DISCARD);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(vb->IsLocked());
    for (unsigned int v = 0; v < 4; ++v) {
        vb->SetXYZ(v, 1.0f + v, -2.5f, 1e6f);
        // Colours are stored as bytes by multiplying with 255 and cutting off the fraction. 0.5
        // becomes 127.5 and is stored as 127, so it reads back as 127/255 and not as 0.5.
        vb->SetC(v, 1.0f, 0.5f, 0.0f, v / 3.0f);
    }
    for (unsigned int v = 0; v < 4; ++v) {
        float x = 0, y = 0, z = 0, r = 0, g = 0, b = 0, a = 0;
        vb->GetXYZ(v, x, y, z);
        EXPECT_EQ(x, 1.0f + v);
        EXPECT_EQ(y, -2.5f);
        EXPECT_EQ(z, 1e6f);
        vb->GetC(v, r, g, b, a);
        EXPECT_EQ(r, 1.0f);
        EXPECT_EQ(g, 127.0f / 255.0f);
        EXPECT_EQ(b, 0.0f);
        EXPECT_EQ(a, static_cast<float>(static_cast<unsigned char>(v / 3.0f * 255.0f)) / 255.0f);
    }
    // The bytes are where the declaration says: vertex 1's colour at 16 + 12.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    EXPECT_EQ(bytes[28], 255);
    EXPECT_EQ(bytes[29], 127);
    vb->UnlockData();
    EXPECT_FALSE(vb->IsLocked());
    // Unlocked, the accessors do nothing.
    float x = 42;
    float y = 42, z = 42;
    // Without a lock there is no access table to read through, so x has to keep its 42.
    vb->GetXYZ(0, x, y, z);
    EXPECT_EQ(x, 42);
    vb->SetXYZ(0, 9, 9, 9);
    // Locking again shows that the write of 9 made in between did not reach the data: vertex 0
    // still has 1.0.
    vb->LockData(LOCKMODE_READONLY);
    vb->GetXYZ(0, x, y, z);
    EXPECT_EQ(x, 1.0f);
    vb->UnlockData();
    Release(vb);
}

// Accessors for a pair the declaration lacks, or beyond the count, do nothing; getters
// write no more values than they hand out, setters pass no caller memory beyond theirs.
TEST(VertexBuffer, AccessorsStayInsideWhatTheCallerHolds) {
    const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT1 + 7, DECLUSAGE_BLENDWEIGHT, 0},   // eight weights
                                          {32, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0},
                                          {36, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0},
                                          kEnd};
    IVertexBuffer* vb = MakeBuffer(2, declaration);
    ASSERT_NE(vb, nullptr);
    // Eight floats, four index bytes and four floats: 32 + 4 + 16 = 52.
    EXPECT_EQ(vb->GetElementSize(), 52u);
    EXPECT_FALSE(vb->HasW());  // eight components, not four
    EXPECT_TRUE(vb->Has(DECLUSAGE_BLENDWEIGHT, 0));
    EXPECT_TRUE(vb->HasI());
    EXPECT_TRUE(vb->HasXYZW());
    EXPECT_FALSE(vb->HasXYZ());
    ASSERT_NE(vb->LockData(LOCKMODE_DISCARD), nullptr);
    // A second lock gives the data pointer again, and one unlock at the end is enough. Clearing
    // both records gives the reads below known values.
    std::memset(vb->LockData(LOCKMODE_DISCARD), 0, 2 * 52);

    const float weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    vb->SetW(0, weights);
    float out[8];
    // The marker -7 shows how far a getter writes. GetW promises four floats, so places 4 to 7
    // must keep it although the stored element has eight components.
    for (float& f : out) f = -7.0f;
    vb->GetW(0, out);
    EXPECT_EQ(out[0], 0.1f);
    EXPECT_EQ(out[3], 0.4f);
    for (int k = 4; k < 8; ++k) EXPECT_EQ(out[k], -7.0f) << k;
    float all[8];
    vb->Get(DECLUSAGE_BLENDWEIGHT, 0, 0, all, 8);
    EXPECT_EQ(all[2], 0.3f);
    EXPECT_EQ(all[4], 0.0f);  // the setter gave the element zeros beyond its four
    float two[3] = {-7.0f, -7.0f, -7.0f};
    // The count passed by the caller is the limit here: two values are written and the third place
    // keeps its marker.
    vb->Get(DECLUSAGE_BLENDWEIGHT, 0, 0, two, 2);
    EXPECT_EQ(two[1], 0.2f);
    EXPECT_EQ(two[2], -7.0f);

    const unsigned char indices[4] = {3, 0, 7, 255};
    vb->SetI(1, indices);
    unsigned char back[4] = {};
    vb->GetI(1, back);
    EXPECT_EQ(std::memcmp(back, indices, 4), 0);

    // GetXYZ on a four-component position returns its first three.
    vb->SetXYZW(1, 1, 2, 3, 4);
    float x = 0, y = 0, z = 0;
    vb->GetXYZ(1, x, y, z);
    EXPECT_EQ(z, 3.0f);

    // An undeclared pair and a vertex beyond the count: nothing happens.
    float n[3] = {5, 5, 5};
    vb->GetN(0, n[0], n[1], n[2]);
    vb->SetN(0, 1, 1, 1);
    EXPECT_EQ(n[0], 5.0f);
    // The count is 2, so vertex 2 is the first one outside. Its record would begin at byte 104,
    // exactly where the data ends.
    vb->SetXYZW(2, 9, 9, 9, 9);
    vb->GetXYZW(2, n[0], n[1], n[2], x);
    EXPECT_EQ(n[0], 5.0f);
    // Texture coordinate 15 is a pair that can be declared but is not in this buffer; usage 200
    // with index 200 lies far beyond what a declaration may contain. Both leave the output alone.
    vb->Get(DECLUSAGE_TEXCOORD, 15, 0, n, 3);
    vb->Get(200, 200, 0, n, 3);
    EXPECT_EQ(n[0], 5.0f);
    vb->UnlockData();
    Release(vb);
}

TEST(VertexBuffer, DeclarationsOutsideTheTablesAreRefused) {
    const SVertexElement badType[] = {{0, 92, DECLUSAGE_POSITION, 0}, kEnd};
    const SVertexElement badUsage[] = {{0, DECLTYPE_FLOAT3, 10, 0}, kEnd};
    const SVertexElement badIndex[] = {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 16}, kEnd};
    // The second element starts at 250 and is 8 bytes long, so the record would be 258 bytes, more
    // than a one-byte stride can express.
    const SVertexElement tooWide[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                      {250, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, kEnd};
    for (const SVertexElement* declaration : {badType, badUsage, badIndex, tooWide}) {
        EXPECT_EQ(MakeBuffer(4, declaration), nullptr);
        CWIIVertexBuffer buffer;
        // The buffer is first given a valid layout, so the checks below show that a refused Init
        // empties it and does not leave the old declaration in force.
        buffer.Init(2, kPositionColour);
        EXPECT_EQ(buffer.Init(4, declaration), 0);
        EXPECT_EQ(buffer.GetNumElements(), 0u);
        EXPECT_EQ(buffer.GetElementSize(), 0u);
        EXPECT_EQ(buffer.GetVertexDeclaration()->size(), 1u);
        EXPECT_FALSE(buffer.HasXYZ());
        // Whether the emptied buffer still has storage is left open; the lock just has to return
        // the same pointer as the data itself.
        EXPECT_EQ(buffer.LockData(LOCKMODE_DISCARD), buffer.GetData().begin());
        buffer.UnlockData();
    }
    // A null declaration: only the marker, nothing allocated.
    IVertexBuffer* vb = MakeBuffer(10, nullptr);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetElementSize(), 0u);
    EXPECT_EQ(vb->GetVertexDeclaration()->size(), 1u);
    EXPECT_EQ(static_cast<CWIIVertexBuffer*>(vb)->GetData().begin(), nullptr);
    Release(vb);
    // Forty elements without a marker keep 32 and the marker.
    std::vector<SVertexElement> forty;
    // The list has no end marker, so the reader must stop by itself. It keeps the elements at
    // offsets 0 to 124, which gives 32 * 4 = 128 bytes, and adds a marker as the 33rd entry.
    for (unsigned int i = 0; i < 40; ++i) forty.push_back(SVertexElement(4 * i, DECLTYPE_FLOAT1, DECLUSAGE_OTHER, i % 16));
    vb = MakeBuffer(1, forty.data());
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetVertexDeclaration()->size(), 33u);
    EXPECT_EQ(vb->GetElementSize(), 128u);
    Release(vb);
}

// Twenty buffers may be locked at once; the twenty-first lock fails and leaves its
// buffer unlocked, until a table comes back.
TEST(VertexBuffer, ATwentyFirstLockFailsCleanly) {
    std::vector<IVertexBuffer*> buffers;
    for (int i = 0; i < 21; ++i) buffers.push_back(MakeBuffer(1, kPositionColour));
    const unsigned int free = FreeEditors();
    // The pool is shared by the buffers of the whole process. This holds if making buffers takes
    // no table and earlier tests have left none locked.
    ASSERT_EQ(free, CVBStreamEditorManager::kEditorCount);
    for (int i = 0; i < 20; ++i) ASSERT_NE(buffers[i]->LockData(LOCKMODE_READWRITE), nullptr) << i;
    EXPECT_EQ(FreeEditors(), 0u);
    // This buffer has storage; the null comes from the empty pool. A caller therefore has to check
    // the result of a lock even on a valid buffer.
    EXPECT_EQ(buffers[20]->LockData(LOCKMODE_READWRITE), nullptr);
    EXPECT_FALSE(buffers[20]->IsLocked());
    buffers[20]->SetXYZ(0, 1, 2, 3);  // nothing to write through
    // A second lock of a locked buffer keeps its table.
    EXPECT_NE(buffers[0]->LockData(LOCKMODE_READWRITE), nullptr);
    EXPECT_EQ(FreeEditors(), 0u);
    // One table returned is enough for buffer 20 to be locked, after which its accessors work as
    // usual.
    buffers[3]->UnlockData();
    EXPECT_EQ(FreeEditors(), 1u);
    EXPECT_NE(buffers[20]->LockData(LOCKMODE_READWRITE), nullptr);
    buffers[20]->SetXYZ(0, 1, 2, 3);
    float x = 0, y = 0, z = 0;
    buffers[20]->GetXYZ(0, x, y, z);
    EXPECT_EQ(y, 2.0f);
    // Releasing a locked buffer gives its table back.
    for (IVertexBuffer*& b : buffers) Release(b);
    EXPECT_EQ(FreeEditors(), free);
}

TEST(VertexBuffer, InitSizesTheDataExactly) {
    IVertexBuffer* vb = MakeBuffer(10, kPositionColour);
    ASSERT_NE(vb, nullptr);
    // A reference to the container and not a copy, so the checks after a later Init see its new
    // size and address.
    const CExtMemBytes& data = static_cast<CWIIVertexBuffer*>(vb)->GetData();
    EXPECT_EQ(data.size(), 160u);
    EXPECT_EQ(data.capacity(), 160u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.begin()) % 32, 0u);
    const unsigned char* storage = data.begin();
    // Four records need 64 bytes and fit in the 160 already held, so the size shrinks while the
    // storage stays in place.
    EXPECT_EQ(vb->Init(4, kPositionColour), 1);
    EXPECT_EQ(data.size(), 64u);
    EXPECT_EQ(data.capacity(), 160u);
    EXPECT_EQ(data.begin(), storage);
    // Growing takes exactly 20 * 16 = 320 bytes, with nothing held in reserve.
    EXPECT_EQ(vb->Init(20, kPositionColour), 1);
    EXPECT_EQ(data.size(), 320u);
    EXPECT_EQ(data.capacity(), 320u);

    // No room in the heap: refused, reported, and the buffer is empty.
    const u32 before = FreeHeap();
    // In 32 bits, 0x10000000 * 16 wraps around to 0. The size must be checked before it is
    // multiplied, or this huge request would pass as an empty one.
    EXPECT_EQ(vb->Init(0x10000000, kPositionColour), 0);
    EXPECT_EQ(vb->GetNumElements(), 0u);
    EXPECT_EQ(vb->LockData(LOCKMODE_DISCARD) == nullptr, data.begin() == nullptr);
    vb->UnlockData();
    EXPECT_EQ(MakeBuffer(0x10000000, kPositionColour), nullptr);
    // The same trap for indices of two bytes: 0x80000000 * 2 also wraps to 0 in 32 bits.
    EXPECT_EQ(CWIIIndexBuffer16::Create(0x80000000u), nullptr);
    // The refused requests must leave no allocation behind, so the free total is the same as
    // before them.
    EXPECT_EQ(FreeHeap(), before);
    Release(vb);
}

TEST(VertexBuffer, CopyTakesDeclarationAndBytes) {
    IVertexBuffer* source = MakeBuffer(3, kPositionColour);
    source->LockData(LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < 3; ++v) source->SetXYZ(v, float(v), 0, 0);
    source->UnlockData();
    const SVertexElement other[] = {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, kEnd};
    IVertexBuffer* target = MakeBuffer(1, other);
    target->LockData(LOCKMODE_READWRITE);
    // Counted while the target is locked, so that the table it gives back shows up as one more.
    const unsigned int free = FreeEditors();
    // The copy runs from the object into the argument. The target loses its own lock, count and
    // declaration, and takes over three records of 16 bytes.
    EXPECT_EQ(source->Copy(*target), 1);
    EXPECT_FALSE(target->IsLocked());
    EXPECT_EQ(FreeEditors(), free + 1);  // the target's table came back
    EXPECT_EQ(target->GetNumElements(), 3u);
    EXPECT_EQ(target->GetElementSize(), 16u);
    EXPECT_TRUE(target->HasXYZ());
    EXPECT_FALSE(target->HasU0V0());
    target->LockData(LOCKMODE_READONLY);
    float x = 0, y, z;
    target->GetXYZ(2, x, y, z);
    EXPECT_EQ(x, 2.0f);
    target->UnlockData();
    // Onto itself: nothing changes but the lock.
    source->LockData(LOCKMODE_READWRITE);
    // Copying onto itself must not free or clear the data it is about to read. It still ends the
    // lock, as a copy onto another buffer does.
    EXPECT_EQ(source->Copy(*source), 1);
    EXPECT_FALSE(source->IsLocked());
    EXPECT_EQ(source->GetNumElements(), 3u);
    EXPECT_EQ(source->Instance(*target), 1);
    Release(source);
    Release(target);

    CWIIIndexBuffer16* a = static_cast<CWIIIndexBuffer16*>(CWIIIndexBuffer16::Create(3));
    CWIIIndexBuffer16* b = static_cast<CWIIIndexBuffer16*>(CWIIIndexBuffer16::Create(1));
    a->LockData(LOCKMODE_DISCARD);
    // Indices are stored in 16 bits, so 0x12345 loses its top digit and reads back as 0x2345.
    a->SetIndex(0, 0x12345);
    a->SetIndex(2, 9);
    a->SetIndex(3, 1);  // beyond the count: nothing
    a->UnlockData();
    a->SetIndex(2, 1);  // unlocked: nothing
    // The target was made for one index and must grow to three. Index 2 still has to be 9 there,
    // because the write of 1 was made without a lock.
    EXPECT_EQ(a->Copy(*b), 1);
    EXPECT_EQ(b->GetNumElements(), 3u);
    b->LockData(LOCKMODE_READONLY);
    unsigned int index = 0;
    b->GetIndex(0, &index);
    EXPECT_EQ(index, 0x2345u);
    b->GetIndex(2, &index);
    EXPECT_EQ(index, 9u);
    index = 77;
    // Index 3 is one past the end, so the caller's variable is left as it was.
    b->GetIndex(3, &index);
    EXPECT_EQ(index, 77u);
    b->UnlockData();
    IIndexBuffer* ia = a;
    IIndexBuffer* ibb = b;
    Release(ia);
    Release(ibb);
}

TEST(VertexBuffer, SwapElementsExchangesRecordsOfAnySize) {
    for (u32 size : {4u, 128u, 300u}) {
        std::vector<unsigned char> records(2 * size);
        // The first record gets odd values and the second even ones, since i / size is 0 or 1 and
        // the rest adds an even number. A byte left in the wrong record can thus not pass for the
        // right one.
        for (u32 i = 0; i < 2 * size; ++i) records[i] = static_cast<unsigned char>(i / size + 1 + 2 * (i % 7));
        std::vector<unsigned char> expected(records.begin() + size, records.end());
        expected.insert(expected.end(), records.begin(), records.begin() + size);
        CBufferEditor editor(records.data(), 2, size);
        editor.SwapElements(editor.GetRecord(0), editor.GetRecord(1));
        EXPECT_EQ(records, expected) << size;
        // Both arguments may be the same record, and the bytes must come through unchanged.
        editor.SwapElements(editor.GetRecord(1), editor.GetRecord(1));
        EXPECT_EQ(records, expected) << size;
    }
}

// The editor holds the buffer locked and referenced while it lives.
TEST(VertexBuffer, TheVertexBufferEditorHoldsTheRecordsLocked) {
    IVertexBuffer* vb = MakeBuffer(3, kPositionColour);
    {
        // The editor adds a reference and a lock of its own, and gives both back when the block
        // ends. A buffer released elsewhere in the meantime would stay alive for it.
        CVertexBufferEditor editor(vb);
        EXPECT_EQ(vb->GetRefCount(), 2);
        EXPECT_TRUE(vb->IsLocked());
        EXPECT_EQ(editor.GetCount(), 3u);
        EXPECT_EQ(editor.GetRecordSize(), 16u);
        // The buffer's own accessors work on the lock taken by the editor, so writes here and
        // swaps through the editor meet in the same records.
        vb->SetXYZ(0, 1, 0, 0);
        vb->SetXYZ(2, 3, 0, 0);
        editor.SwapElements(editor.GetRecord(0), editor.GetRecord(2));
        float x = 0, y, z;
        vb->GetXYZ(0, x, y, z);
        EXPECT_EQ(x, 3.0f);
    }
    EXPECT_EQ(vb->GetRefCount(), 1);
    EXPECT_FALSE(vb->IsLocked());
    // A null buffer is allowed and gives an editor with no records.
    CVertexBufferEditor none(nullptr);
    EXPECT_EQ(none.GetCount(), 0u);
    Release(vb);
}

namespace {

// Adds nothing to the scene; it gives the drawing tests a suite name of their own.
class VertexBufferDrawing : public GXTest::GXScene {};

}  // namespace

// A quad whose positions are stored as 16-bit fractions is drawn where its codec says it
// lies: the graphics processor is given the codec's fraction bits. Colours come from the
// same buffer; the mask names what was programmed.
TEST_F(VertexBufferDrawing, StoredFractionsDrawWhereTheCodecsPutThem) {
    // Three 16-bit values take 6 bytes and the colour starts at 8, so two bytes between them are
    // unused. With byte positions below, the colour starts at 4 and one byte is unused.
    const SVertexElement shorts[] = {{0, DECLTYPE_SHORT1N + 2, DECLUSAGE_POSITION, 0},
                                     {8, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};
    const SVertexElement ushorts[] = {{0, DECLTYPE_USHORT1N + 2, DECLUSAGE_POSITION, 0},
                                      {8, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};
    const SVertexElement bytes[] = {{0, DECLTYPE_UBYTE1N + 2, DECLUSAGE_POSITION, 0},
                                    {4, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};
    const SVertexElement floats[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                    {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};
    for (const SVertexElement* declaration : {floats, shorts, ushorts, bytes}) {
        // The screen is cleared for every layout, so a quad left by the one before cannot make
        // this one pass.
        Fill(GXTest::kClear, 0xFFFFFF);
        // Positions 0 to 0.5 become pixels 0 to 32 through a matrix scaling by 64.
        Mtx scale;
        C_MTXScale(scale, 64, 64, 1);
        GXLoadPosMtxImm(scale, GX_PNMTX0);
        IVertexBuffer* vb = MakeBuffer(4, declaration);
        ASSERT_NE(vb, nullptr);
        vb->LockData(LOCKMODE_DISCARD);
        const float corners[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
        for (unsigned int v = 0; v < 4; ++v) {
            vb->SetXYZ(v, corners[v][0], corners[v][1], -0.25f);
            vb->SetC(v, 1.0f, 0.0f, 0.0f, 1.0f);
        }
        vb->UnlockData();
        // The old vertex description has to go before SetStream sets the new one; the other way
        // round, the buffer's attributes would be lost.
        GXClearVtxDesc();
        EXPECT_EQ(vb->SetStream(0), 0);
        // Bit 1 stands for the position and bit 4 for the colour, which makes 5.
        EXPECT_EQ(static_cast<CWIIVertexBuffer*>(vb)->GetAttributeMask(), 5u);
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        for (u16 v = 0; v < 4; ++v) {
            // The vertices are sent as indices into the buffer's arrays, position first and then
            // colour, in the order the hardware expects. Both use v because they sit in the same
            // record.
            GXPosition1x16(v);
            GXColor1x16(v);
        }
        GXEnd();
        EXPECT_EQ(Pixel(10, 10), GXTest::kRed);
        EXPECT_EQ(Pixel(31, 31), GXTest::kRed);
        EXPECT_EQ(Pixel(33, 20), GXTest::kClear);
        // Half a unit times 64 is 32 pixels, so the quad covers 32 by 32. One fraction bit too
        // many or too few would halve or double its sides.
        EXPECT_EQ(Count(GXTest::kRed), 32u * 32u);
        Release(vb);
    }
}

TEST(VertexBuffer, SetStreamMasksTheAttributesItProgrammed) {
    const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                          {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                          {24, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 2},
                                          {32, DECLTYPE_FLOAT4, DECLUSAGE_TANGENT, 0},
                                          {48, DECLTYPE_FLOAT4, DECLUSAGE_BINORMAL, 0},
                                          {64, DECLTYPE_FLOAT4, DECLUSAGE_BLENDWEIGHT, 0},
                                          {80, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0},
                                          kEnd};
    IVertexBuffer* vb = MakeBuffer(2, declaration);
    ASSERT_NE(vb, nullptr);
    vb->SetStream(0);
    // Seven elements are declared but five bits are expected, so an element in the declaration
    // does not by itself add a bit. A texture coordinate set n has the bit 8 << n, which is 32 for
    // set 2.
    EXPECT_EQ(static_cast<CWIIVertexBuffer*>(vb)->GetAttributeMask(), 1u | 2u | (8u << 2) | 0x2000u | 0x20000u);
    Release(vb);
}
