/*
 * Checks two tick functions that count a caller's integer down and return false on the tick that
 * ends the run; the spinner also prints a line per tick.
 */
#include "Main/Files/countdown.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Ticks until the countdown stops; the printed lines.
std::string run_spinner(int start)
{
    std::ostringstream out;
    int counter = start;
    while (spinner_tick(counter, out)) {
    }
    return out.str();
}

TEST(Countdown, SpinnerAfterASortPrintsThreeRemainingThenStop)
{
    // Four ticks make one second, rounded down: from 4 the counts 3, 2 and 1 all show 0, and
    // reaching 0 prints STOP.
    EXPECT_EQ(run_spinner(4), "Remaining: 0\nRemaining: 0\nRemaining: 0\nSTOP: 0\n");
    EXPECT_EQ(run_spinner(1), "STOP: 0\n");
}

TEST(Countdown, SpinnerLeftAloneCountsDownHundredSeconds)
{
    std::string expected;
    for (int seconds = 99; seconds >= 1; --seconds)
        for (int i = 0; i < 4; ++i)
            expected += "Remaining: " + std::to_string(seconds) + "\n";
    expected += "Remaining: 0\nRemaining: 0\nRemaining: 0\nSTOP: 0\n";
    EXPECT_EQ(run_spinner(400), expected);
}

TEST(Countdown, ACountAlreadyRunOutStopsAtOnceShowingZero)
{
    std::ostringstream out;
    int counter = -2;
    EXPECT_FALSE(spinner_tick(counter, out));
    EXPECT_EQ(counter, -3);
    EXPECT_EQ(out.str(), "STOP: 0\n");
}

TEST(Countdown, StatusClockRunsTwentyTicks)
{
    // ticks starts at 1 to include the last call, which returns false.
    int counter = 20, ticks = 1;
    while (status_tick(counter))
        ++ticks;
    EXPECT_EQ(ticks, 20);
}

}  // namespace
