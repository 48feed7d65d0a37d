#include "Main/Files/text_format.h"

#include <charconv>

std::string format_whole(long value)
{
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}
