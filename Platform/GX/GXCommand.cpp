/*
 * Display-list recording and playback, sharing one static recorder. BeginRecording points it at
 * the caller's buffer. While it is active, commands and drawings are appended there by Reserve
 * followed by Put, and EndRecording pads the list and returns its length. With no recording,
 * drawings go straight to GXVertexStream. Replay walks a finished list and dispatches on each
 * opcode, calling the same Exec functions that an immediate command reaches.
 */
#include "Platform/GX/GXCommand.h"

#include "Platform/GX/GX.h"
#include "Platform/GX/GXThreadOwner.h"
#include "Platform/GX/GXVertexStream.h"
#include "Platform/OS/OS.h"

namespace GXImpl {

namespace {

// The list memory stays the caller's. Once overflow is set it holds until the recorder is reset,
// and nothing more is written.
struct Recorder {
    u8* list = nullptr;
    u32 capacity = 0;
    u32 used = 0;
    bool active = false;
    bool overflow = false;
    bool drawOpen = false;
    u32 drawLengthAt = 0;  // offset of the open drawing's length field
    u32 drawLength = 0;
};

Recorder& Rec() {
    static Recorder r;
    return r;
}

// Nesting of GXCallDisplayList (lists may call lists); deeper calls are refused.
int g_replayDepth = 0;
constexpr int kMaxReplayDepth = 8;

// Moves p only on success. It copies because arguments are packed without alignment.
bool Read(const u8*& p, const u8* end, void* out, size_t size) {
    if (static_cast<size_t>(end - p) < size) return false;
    std::memcpy(out, p, size);
    p += size;
    return true;
}

// The argument types come from Fn's own signature, as they do in Submit, so both sides agree on
// sizes and order. After the first short read the remaining reads are skipped and Fn is not
// called.
template <auto Fn>
bool ReplayOne(const u8*& p, const u8* end) {
    typename CommandArgs<decltype(Fn)>::Tuple args{};
    bool ok = true;
    std::apply([&](auto&... v) { ((ok = ok && Read(p, end, &v, sizeof v)), ...); }, args);
    if (!ok) return false;
    std::apply(Fn, args);
    GXCommand::NoteRun();
    return true;
}

using ReplayFn = bool (*)(const u8*&, const u8*);
// Indexed by opcode, so the order must be that of Op. Replay handles Pad itself and never calls
// the null entry.
const ReplayFn kReplay[] = {
    nullptr,  // Pad
#define GX_REPLAY_ENTRY(name) &ReplayOne<&Exec::name>,
    GX_COMMAND_LIST(GX_REPLAY_ENTRY)
#undef GX_REPLAY_ENTRY
};
static_assert(sizeof(kReplay) / sizeof(kReplay[0]) == static_cast<size_t>(Op::Begin), "one replay entry per command");

bool ReplayDraw(const u8*& p, const u8* end) {
    u8 primitive = 0, format = 0;
    u16 count = 0;
    u32 length = 0;
    if (!Read(p, end, &primitive, 1) || !Read(p, end, &format, 1) || !Read(p, end, &count, 2) ||
        !Read(p, end, &length, 4))
        return false;
    // Checked before Begin, so a truncated drawing never opens the vertex stream.
    if (static_cast<u32>(end - p) < length) return false;
    GXVertexStream::Begin(primitive, format, count);
    GXVertexStream::Write(p, length);
    GXVertexStream::End();
    p += length;
    return true;
}

}  // namespace

void GXCommand::CheckThread() { GXThreadOwner::Check(); }

const char* GXCommand::Name(Op op) {
    static const char* const kNames[] = {
        "Pad",
#define GX_NAME_ENTRY(name) #name,
        GX_COMMAND_LIST(GX_NAME_ENTRY)
#undef GX_NAME_ENTRY
    };
    u32 i = static_cast<u32>(op);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "Begin";
}

bool GXCommand::Recording() { return Rec().active; }

// Must precede every Put, which does no check of its own. With 2 bytes left, a request for 9 sets
// overflow, and a later 1-byte request fails too, so the list never has a gap.
bool GXCommand::Reserve(u32 bytes) {
    Recorder& r = Rec();
    if (r.overflow) return false;
    if (r.capacity - r.used < bytes) {
        r.overflow = true;
        return false;
    }
    return true;
}

void GXCommand::Put(const void* data, u32 size) {
    Recorder& r = Rec();
    std::memcpy(r.list + r.used, data, size);
    r.used += size;
}

// Fills in the length that BeginDraw left as zero. Submit and BeginDraw also call this, so a
// drawing without GXEnd still gets its length.
void GXCommand::CloseOpenDraw() {
    Recorder& r = Rec();
    if (!r.drawOpen) return;
    r.drawOpen = false;
    if (!r.overflow) std::memcpy(r.list + r.drawLengthAt, &r.drawLength, 4);
}

void GXCommand::BeginRecording(void* list, u32 size) {
    CheckThread();
    Recorder& r = Rec();
    if (r.active) {
        OSReport("GXBeginDisplayList: a display list is already being recorded\n");
        return;
    }
    r = Recorder{};
    r.list = static_cast<u8*>(list);
    // A null list has no room, so the first command overflows instead of writing.
    r.capacity = list ? size : 0;
    r.active = true;
}

u32 GXCommand::EndRecording() {
    CheckThread();
    Recorder& r = Rec();
    if (!r.active) {
        OSReport("GXEndDisplayList: no display list is being recorded\n");
        return 0;
    }
    CloseOpenDraw();
    // Rounds up to 32: 45 bytes used become 64, and a 50-byte buffer therefore overflows although
    // its commands fit.
    u32 padded = (r.used + 31u) & ~31u;
    if (!r.overflow && padded > r.capacity) r.overflow = true;
    if (!r.overflow) {
        std::memset(r.list + r.used, static_cast<int>(Op::Pad), padded - r.used);
        r.used = padded;
    }
    u32 size = r.overflow ? 0 : r.used;
    r = Recorder{};
    return size;
}

void GXCommand::Reset() { Rec() = Recorder{}; }

void GXCommand::BeginDraw(u32 primitive, u32 format, u16 count) {
    CheckThread();
    if (GXCommandTrace::DrawActive()) GXCommandTrace::DrawBegin(primitive, format, count);
    if (!Recording()) {
        GXVertexStream::Begin(primitive, format, count);
        return;
    }
    CloseOpenDraw();
    // Opcode 1, primitive 1, format 1, count 2 and length 4 make 9 bytes. In an empty list the
    // length field is at offset 5.
    if (!Reserve(9)) return;
    u8 code = static_cast<u8>(Op::Begin);
    u8 prim = static_cast<u8>(primitive);
    u8 fmt = static_cast<u8>(format);
    u32 zero = 0;
    Put(&code, 1);
    Put(&prim, 1);
    Put(&fmt, 1);
    Put(&count, 2);
    Recorder& r = Rec();
    r.drawLengthAt = r.used;
    Put(&zero, 4);
    r.drawOpen = true;
    r.drawLength = 0;
}

void GXCommand::VertexBytes(const void* data, u32 size) {
    if (GXCommandTrace::DrawActive()) GXCommandTrace::DrawBytes(data, size);
    Recorder& r = Rec();
    if (!r.active) {
        GXVertexStream::Write(data, size);
        return;
    }
    if (!r.drawOpen) return;  // vertex data outside GXBegin: nothing to attach it to
    if (!Reserve(size)) return;
    Put(data, size);
    r.drawLength += size;
}

void GXCommand::VertexU16(u16 value) {
    if (GXCommandTrace::DrawActive() || Rec().active) {
        VertexBytes(&value, sizeof value);
        return;
    }
    GXVertexStream::WriteU16(value);
}

void GXCommand::EndDraw() {
    if (GXCommandTrace::DrawActive()) GXCommandTrace::DrawEnd();
    if (Recording()) {
        CloseOpenDraw();
        return;
    }
    GXVertexStream::End();
}

void GXCommand::Replay(const u8* data, u32 size) {
    if (!data) return;
    // A list that calls itself runs eight levels deep; the ninth call is reported and skipped, and
    // the outer lists carry on.
    if (g_replayDepth >= kMaxReplayDepth) {
        OSReport("GXCallDisplayList: lists nested too deeply\n");
        return;
    }
    ++g_replayDepth;
    const u8* p = data;
    const u8* end = data + size;
    while (p < end) {
        u8 code = *p++;
        bool ok;
        if (code == static_cast<u8>(Op::Pad)) {
            ok = true;
        } else if (code == static_cast<u8>(Op::Begin)) {
            ok = ReplayDraw(p, end);
        } else if (code < static_cast<u8>(Op::Begin)) {
            ok = kReplay[code](p, end);
        } else {
            ok = false;
        }
        // Commands before the malformed one have already taken effect.
        if (!ok) {
            OSReport("GXCallDisplayList: malformed command at byte %u\n", static_cast<u32>(p - data));
            break;
        }
    }
    --g_replayDepth;
}

void Exec::CallDisplayList(const void* list, u32 nbytes) { GXCommand::Replay(static_cast<const u8*>(list), nbytes); }

}  // namespace GXImpl

void GXBeginDisplayList(void* list, u32 size) { GXImpl::GXCommand::BeginRecording(list, size); }

u32 GXEndDisplayList() { return GXImpl::GXCommand::EndRecording(); }

// While recording, only the pointer and size are stored, so the inner list must still be in place
// when the outer one runs.
void GXCallDisplayList(const void* list, u32 nbytes) { GX_SUBMIT(CallDisplayList, list, nbytes); }
