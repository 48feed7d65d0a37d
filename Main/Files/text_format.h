#pragma once
// Numbers as text, the same in every locale.

#include <string>

std::string format_whole(long value);
