#include "Platform/GX/GXDrawThreads.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Host/Settings.h"

namespace GXImpl {

namespace {

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Large primitives come a few at a time, one after the other (the layers of a frame):
// waiting threads look for the next one this long before they sleep, since a sleeping
// thread takes longer to wake than most bands take to draw.
constexpr auto kSpin = std::chrono::microseconds(50);

// Spins until done() or kSpin has passed; true when done().
template <typename Done>
bool SpinFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

// The caller's helpers. Each draw has a generation; its bands are taken through a ticket
// that holds the generation and the band count beside the next band, so a helper late for
// one draw (it woke, or was descheduled, after every band was taken) cannot take a band of
// the next: its claim names the old generation and fails. The caller therefore returns as
// soon as every band is drawn, without waiting for the helpers to leave, which on a busy
// host (helpers descheduled between draws) is where the time went.
class Pool {
public:
    static constexpr u32 kMaxBands = 0xFFFF;

    explicit Pool(u32 helpers) : m_pid(getpid()) {
        for (u32 i = 0; i < helpers; ++i) m_threads.emplace_back([this] { Loop(); });
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    u32 Helpers() const { return static_cast<u32>(m_threads.size()); }
    pid_t Pid() const { return m_pid; }

    // At most kMaxBands bands.
    void Run(u32 bands, GXDrawThreads::BandFn fn, void* context) {
        const u64 generation = Generation(m_ticket.load(std::memory_order_relaxed)) + 1;
        // Read only by a helper that then claims a band of this generation: it sees them
        // through the ticket's release.
        m_fn.store(fn, std::memory_order_relaxed);
        m_context.store(context, std::memory_order_relaxed);
        m_left.store(bands, std::memory_order_relaxed);
        // Sequentially consistent with the helpers' count of sleepers: either this draw
        // sees a helper's going to sleep, or that helper sees this ticket before it sleeps.
        m_ticket.store(generation << 32 | static_cast<u64>(bands) << 16, std::memory_order_seq_cst);
        if (m_sleeping.load(std::memory_order_seq_cst) != 0) {
            // Through the lock: a sleeper that looked before the ticket is waiting by now.
            { std::lock_guard<std::mutex> lock(m_mutex); }
            m_wake.notify_all();
        }
        Work(generation, fn, context);
        if (SpinFor([this] { return m_left.load(std::memory_order_acquire) == 0; })) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_left.load(std::memory_order_acquire) == 0; });
    }

private:
    static u64 Generation(u64 ticket) { return ticket >> 32; }
    static u32 Bands(u64 ticket) { return static_cast<u32>(ticket >> 16) & kMaxBands; }
    static u32 Next(u64 ticket) { return static_cast<u32>(ticket) & kMaxBands; }

    // Takes and draws bands of the given generation until none is left to take.
    void Work(u64 generation, GXDrawThreads::BandFn fn, void* context) {
        u64 ticket = m_ticket.load(std::memory_order_acquire);
        for (;;) {
            if (Generation(ticket) != generation || Next(ticket) >= Bands(ticket)) return;
            if (!m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acquire,
                                                std::memory_order_acquire))
                continue;
            fn(context, Next(ticket));
            // The band's pixels are published to the caller by this release.
            if (m_left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                // The last band: the caller may be asleep on m_done.
                { std::lock_guard<std::mutex> lock(m_mutex); }
                m_done.notify_one();
                return;
            }
            ticket = m_ticket.load(std::memory_order_acquire);
        }
    }

    // Whether a draw other than generation seen has a band left to take.
    bool Offered(u64 seen) const {
        const u64 ticket = m_ticket.load(std::memory_order_acquire);
        return Generation(ticket) != seen && Next(ticket) < Bands(ticket);
    }

    void Loop() {
        u64 seen = 0;
        for (;;) {
            if (!SpinFor([&] { return Offered(seen); })) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_sleeping.fetch_add(1, std::memory_order_seq_cst);
                m_wake.wait(lock, [&] {
                    return m_stop || Generation(m_ticket.load(std::memory_order_seq_cst)) != seen;
                });
                m_sleeping.fetch_sub(1, std::memory_order_relaxed);
                if (m_stop) return;
            }
            // The draw's function and context, read after the ticket that named its
            // generation. Should the caller have finished that draw and set up a later one
            // meanwhile, the claims in Work name the old generation and fail, and these go
            // unused.
            seen = Generation(m_ticket.load(std::memory_order_acquire));
            const GXDrawThreads::BandFn fn = m_fn.load(std::memory_order_acquire);
            void* const context = m_context.load(std::memory_order_acquire);
            Work(seen, fn, context);
        }
    }

    const pid_t m_pid;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    bool m_stop = false;  // under m_mutex
    std::atomic<u32> m_sleeping{0};
    // The draw's generation (bits 32 up), its band count (16 to 31) and its next band (0 to 15).
    std::atomic<u64> m_ticket{0};
    std::atomic<GXDrawThreads::BandFn> m_fn{nullptr};
    std::atomic<void*> m_context{nullptr};
    // Bands of the open draw not yet drawn.
    std::atomic<u32> m_left{0};
};

// Bands past what one draw's ticket counts, run as several draws.
struct Chunk {
    GXDrawThreads::BandFn fn;
    void* context;
    u32 first;
    static void Band(void* chunk, u32 band) {
        const Chunk& c = *static_cast<const Chunk*>(chunk);
        c.fn(c.context, c.first + band);
    }
};

// Made on first use and kept for the process (as the frame buffer is), so that a draw at
// exit finds them.
std::mutex& RunMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}

Pool*& ThePool() {
    static Pool* pool = nullptr;
    return pool;
}

std::atomic<u64> g_sharedRuns{0};

}  // namespace

u32 GXDrawThreads::Cores() {
    // The cores the process may run on, as it started: a process held to some cores (a
    // measurement's, a shared machine's) gains nothing from more threads than those, and
    // loses the whole draw's time wherever a thread that took a band waits for a core.
    // Looked up once: every draw asks.
    static const u32 cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<u32>(CPU_COUNT(&set));
        return static_cast<u32>(std::thread::hardware_concurrency());
    }();
    return cores;
}

u32 GXDrawThreads::ForLoad(u32 allowed, u32 online, double load) {
    if (allowed == 0) return 1;
    // The cores nobody else is running on, and the caller's own (counted in the load
    // while it draws).
    const double idle = static_cast<double>(online) - load;
    u32 n = idle <= 0 ? 1 : static_cast<u32>(idle) + 1;
    return n < allowed ? n : allowed;
}

u32 GXDrawThreads::Count() {
    u32 n = Host::GetSettings().drawThreads;
    if (n == 0) {
        // The load is looked at again at most once a second: every draw asks, and the
        // pool is made anew when the count changes.
        static std::atomic<s64> nextLook{0};
        static std::atomic<u32> byLoad{0};
        const s64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        if (byLoad.load(std::memory_order_relaxed) == 0 || now >= nextLook.load(std::memory_order_relaxed)) {
            nextLook.store(now + 1000, std::memory_order_relaxed);
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            double load[1];
            u32 count = Cores();
            if (online > 0 && getloadavg(load, 1) == 1) count = ForLoad(Cores(), static_cast<u32>(online), load[0]);
            byLoad.store(count == 0 ? 1 : count, std::memory_order_relaxed);
        }
        n = byLoad.load(std::memory_order_relaxed);
    }
    if (n == 0) n = 1;
    return n < kMaxThreads ? n : kMaxThreads;
}

void GXDrawThreads::Run(u32 bands, BandFn fn, void* context) {
    const u32 threads = Count();
    if (threads <= 1 || bands <= 1) {
        for (u32 band = 0; band < bands; ++band) fn(context, band);
        return;
    }
    std::lock_guard<std::mutex> lock(RunMutex());
    Pool*& pool = ThePool();
    // A child made by fork has none of its parent's threads: it makes its own and leaves
    // the parent's pool as it is.
    if (pool && pool->Pid() != getpid()) pool = nullptr;
    if (pool && pool->Helpers() != threads - 1) {
        delete pool;
        pool = nullptr;
    }
    if (!pool) pool = new Pool(threads - 1);
    if (bands <= Pool::kMaxBands) {
        pool->Run(bands, fn, context);
    } else {
        for (u32 first = 0; first < bands; first += Pool::kMaxBands) {
            Chunk chunk{fn, context, first};
            pool->Run(std::min(bands - first, Pool::kMaxBands), &Chunk::Band, &chunk);
        }
    }
    g_sharedRuns.fetch_add(1, std::memory_order_relaxed);
}

u64 GXDrawThreads::SharedRuns() { return g_sharedRuns.load(std::memory_order_relaxed); }

}  // namespace GXImpl
