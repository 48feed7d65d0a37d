#include "Main/Files/countdown.h"

#include <ostream>

#include "Main/Files/text_format.h"

bool spinner_tick(int& counter, std::ostream& out)
{
    --counter;
    // Division truncates toward zero, so every count from 3 down to -3 gives 0.
    const std::string seconds = format_whole(counter / 4);
    bool running = counter > 0;
    out << (running ? "Remaining: " : "STOP: ") << seconds << '\n' << std::flush;
    return running;
}

bool status_tick(int& counter)
{
    --counter;
    return counter > 0;
}
