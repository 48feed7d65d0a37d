#pragma once
// The ticks of the main window's two countdowns, kept apart from the timers
// that drive them.

#include <iosfwd>

// One tick of the busy spinner: lowers the count and prints the whole seconds
// left, "Remaining: " while it runs and "STOP: " when it has run out.
// Returns whether the count still runs.
bool spinner_tick(int& counter, std::ostream& out);

// One tick of the status-line clock: lowers the count; whether it still runs.
bool status_tick(int& counter);
