// The command path: every state or drawing call goes through Submit, which runs the
// command at once or, while a display list records, appends it to the list.
//
// Display-list format (host order, position-independent; docs/formats/graphics.md):
//   command  = opcode (1 byte), then the command's arguments, each stored as its bytes
//   opcode 0 = padding (no arguments)
//   drawing  = opcode Begin, primitive (1), vertex format (1), vertex count (2),
//              vertex data length (4), then the vertex bytes as the writers gave them
#pragma once
#include <atomic>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "Platform/GX/GXCommandTrace.h"
#include "Platform/GX/GXExec.h"

namespace GXImpl {

enum class Op : u8 {
    Pad = 0,
#define GX_OP_ENUM(name) name,
    GX_COMMAND_LIST(GX_OP_ENUM)
#undef GX_OP_ENUM
    Begin,
    Count
};

template <typename F>
struct CommandArgs;
template <typename... P>
struct CommandArgs<void (*)(P...)> {
    using Tuple = std::tuple<std::decay_t<P>...>;
};

class GXCommand {
public:
    // Reports a call from a thread other than the graphics thread (GXThreadOwner.h).
    static void CheckThread();
    static bool Recording();

    template <Op op, auto Fn, typename... A>
    static void Submit(A... args) {
        CheckThread();
        typename CommandArgs<decltype(Fn)>::Tuple tuple(args...);
        if (GXCommandTrace::Active()) GXCommandTrace::Notify(Name(op), tuple);
        if (Recording()) {
            CloseOpenDraw();
            if (!Reserve(1 + TupleBytes(tuple))) return;
            u8 code = static_cast<u8>(op);
            Put(&code, 1);
            std::apply([](const auto&... v) { (Put(&v, sizeof v), ...); }, tuple);
            return;
        }
        std::apply(Fn, tuple);
        NoteRun();
    }

    // Replays recorded commands; stops at the first malformed one.
    static void Replay(const u8* data, u32 size);

    // Display-list recording.
    static void BeginRecording(void* list, u32 size);
    static u32 EndRecording();

    // Drawing: GXBegin and the vertex writers.
    static void BeginDraw(u32 primitive, u32 format, u16 count);
    static void EndDraw();
    static void VertexBytes(const void* data, u32 size);
    // The same for one 16-bit value (an index, mostly): the writers' most common call.
    static void VertexU16(u16 value);

    // Forgets a recording in progress (GXInit).
    static void Reset();

    // The command's name as the observer sees it.
    static const char* Name(Op op);

    // Moves on whenever a command has run (at once or from a display list): a state read
    // twice with the same count between is the same (GXFrameReuse.h). Relaxed, not
    // read-modify-write: one thread sends the commands.
    static u64 CommandsRun() { return s_run.load(std::memory_order_relaxed); }
    static void NoteRun() { s_run.store(s_run.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

private:
    static inline std::atomic<u64> s_run{0};
    template <typename Tuple>
    static u32 TupleBytes(const Tuple& t) {
        return std::apply([](const auto&... v) { return static_cast<u32>((0u + ... + sizeof v)); }, t);
    }
    static void CloseOpenDraw();
    static bool Reserve(u32 bytes);
    static void Put(const void* data, u32 size);
};

}  // namespace GXImpl

// Runs or records the command name with the given arguments.
#define GX_SUBMIT(name, ...) ::GXImpl::GXCommand::Submit<::GXImpl::Op::name, &::GXImpl::Exec::name>(__VA_ARGS__)
