// timeGetTime and Sleep on the monotonic clock, or on a virtual clock that
// Sleep advances at once (test runs play many frames in no time).
#include "Win32Internal.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace lxplat {
namespace {

// Atomics are used because the clock may be read off the main thread.
std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualMs{0};
std::atomic<uint64_t> g_sleepCalls{0};
std::atomic<uint32_t> g_sleepLast{0};
std::atomic<uint64_t> g_sleepTotal{0};

// Monotonic milliseconds truncated to 32 bits, so the value wraps about every 49.7 days, as
// timeGetTime does.
uint32_t RealMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

} // namespace

uint32_t ClockNow() { return g_virtual.load() ? g_virtualMs.load() : RealMs(); }

void ClockUseVirtual(uint32_t startMs)
{
    // The start value is stored before the flag, so a reader that sees the virtual clock also sees
    // its start.
    g_virtualMs.store(startMs);
    g_virtual.store(true);
}

void ClockUseReal() { g_virtual.store(false); }
bool ClockIsVirtual() { return g_virtual.load(); }
void ClockAdvance(uint32_t ms) { g_virtualMs.fetch_add(ms); }

void SleepStats(uint64_t& calls, uint32_t& lastMs, uint64_t& totalMs)
{
    calls = g_sleepCalls.load();
    lastMs = g_sleepLast.load();
    totalMs = g_sleepTotal.load();
}

void ResetSleepStats()
{
    g_sleepCalls.store(0);
    g_sleepLast.store(0);
    g_sleepTotal.store(0);
}

} // namespace lxplat

using namespace lxplat;

DWORD WINAPI timeGetTime(void)
{
    State(); // the test environment may select the virtual clock
    return ClockNow();
}

MMRESULT WINAPI timeBeginPeriod(UINT uPeriod) { return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT WINAPI timeEndPeriod(UINT uPeriod) { return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

// Every call is counted, even under the virtual clock, where time jumps forward at once instead of
// waiting.
void WINAPI Sleep(DWORD dwMilliseconds)
{
    State();
    g_sleepCalls.fetch_add(1);
    g_sleepLast.store(dwMilliseconds);
    g_sleepTotal.fetch_add(dwMilliseconds);
    if (g_virtual.load()) {
        g_virtualMs.fetch_add(dwMilliseconds);
        return;
    }
    if (dwMilliseconds == 0) {
        // A zero-length sleep only yields the processor.
        sched_yield();
        return;
    }
    // For example, 1500 ms becomes 1 s plus 500000000 ns.
    timespec ts{static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000L};
    // The remaining time is written back into ts, so an interrupted sleep resumes with only what
    // is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}
