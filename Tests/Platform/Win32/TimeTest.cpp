/*
 * Tests of the emulated timers: a virtual clock that moves only through Sleep and AdvanceClock and
 * wraps at 32 bits, a real clock that moves forward with the time Sleep waits, and timer
 * resolution requests.
 */
#include "Win32TestSupport.h"

namespace {

using TimeTest = Win32Test;

TEST_F(TimeTest, VirtualClockMovesOnlyBySleepAndAdvance)
{
    lxtest::UseVirtualClock(1000);
    EXPECT_TRUE(lxtest::IsVirtualClock());
    EXPECT_EQ(timeGetTime(), 1000u);
    EXPECT_EQ(timeGetTime(), 1000u);
    Sleep(11);
    EXPECT_EQ(timeGetTime(), 1011u);
    lxtest::AdvanceClock(5);
    EXPECT_EQ(timeGetTime(), 1016u);
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 1016u);
    // There are two calls (11 and 0 ms) for a total of 11, with 0 as the last. AdvanceClock moves
    // the clock but is not counted as a sleep.
    lxtest::SleepStats st = lxtest::GetSleepStats();
    EXPECT_EQ(st.calls, 2u);
    EXPECT_EQ(st.lastMs, 0u);
    EXPECT_EQ(st.totalMs, 11u);
}

TEST_F(TimeTest, MillisecondCounterWrapsAt32Bits)
{
    lxtest::UseVirtualClock(0xFFFFFFF0u);
    const DWORD start = timeGetTime();
    Sleep(0x20);
    const DWORD now = timeGetTime();
    // 0xFFFFFFF0 plus 0x20 is 0x100000010, which keeps its low 32 bits, 0x10.
    EXPECT_EQ(now, 0x10u);
    EXPECT_EQ(now - start, 0x20u) << "unsigned differences stay right across the wrap";
}

TEST_F(TimeTest, RealClockIsMonotonicAndSleepWaits)
{
    lxtest::UseRealClock();
    const DWORD a = timeGetTime();
    Sleep(5);
    const DWORD b = timeGetTime();
    EXPECT_GE(b - a, 4u); // whole milliseconds on both ends
    EXPECT_LT(b - a, 10000u);
}

TEST_F(TimeTest, TimerResolutionRequests)
{
    EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    // Period 1 is accepted and paired with timeEndPeriod, while period 0 is refused with
    // TIMERR_NOCANDO.
    EXPECT_EQ(timeBeginPeriod(0), static_cast<MMRESULT>(TIMERR_NOCANDO));
}

} // namespace
