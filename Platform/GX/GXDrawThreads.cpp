#include "Platform/GX/GXDrawThreads.h"

#include <unistd.h>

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

// The caller's helpers. A draw is open from Run's start until every band is drawn and
// every helper that joined it has left it: a helper joins only an open draw, so none is
// still taking bands when the next draw sets them up.
class Pool {
public:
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

    void Run(u32 bands, GXDrawThreads::BandFn fn, void* context) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fn = fn;
            m_context = context;
            m_bands = bands;
            m_next.store(0, std::memory_order_relaxed);
            m_left.store(bands, std::memory_order_relaxed);
            m_open = true;
            m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        m_wake.notify_all();
        Work(fn, context, bands);
        SpinFor([this] { return m_left.load(std::memory_order_relaxed) == 0; });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_left.load(std::memory_order_relaxed) == 0 && m_active == 0; });
        m_open = false;
    }

private:
    void Work(GXDrawThreads::BandFn fn, void* context, u32 bands) {
        for (u32 band; (band = m_next.fetch_add(1, std::memory_order_relaxed)) < bands;) {
            fn(context, band);
            m_left.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    void Loop() {
        u64 seen = 0;
        for (;;) {
            SpinFor([&] { return m_generation.load(std::memory_order_relaxed) != seen; });
            GXDrawThreads::BandFn fn;
            void* context;
            u32 bands;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation.load(std::memory_order_relaxed) != seen; });
                if (m_stop) return;
                seen = m_generation.load(std::memory_order_relaxed);
                if (!m_open) continue;
                ++m_active;
                fn = m_fn;
                context = m_context;
                bands = m_bands;
            }
            Work(fn, context, bands);
            {
                // The bands' pixels are published to the caller through this lock.
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_active;
            }
            m_done.notify_one();
        }
    }

    const pid_t m_pid;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    // Under m_mutex, but for the counters read while spinning.
    std::atomic<u64> m_generation{0};
    bool m_open = false, m_stop = false;
    u32 m_active = 0;
    GXDrawThreads::BandFn m_fn = nullptr;
    void* m_context = nullptr;
    u32 m_bands = 0;
    // Bands taken and bands not yet drawn of the open draw.
    std::atomic<u32> m_next{0}, m_left{0};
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

u32 GXDrawThreads::Count() {
    u32 n = Host::GetSettings().drawThreads;
    if (n == 0) n = std::thread::hardware_concurrency();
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
    pool->Run(bands, fn, context);
    g_sharedRuns.fetch_add(1, std::memory_order_relaxed);
}

u64 GXDrawThreads::SharedRuns() { return g_sharedRuns.load(std::memory_order_relaxed); }

}  // namespace GXImpl
