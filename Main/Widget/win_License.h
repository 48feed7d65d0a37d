#pragma once
#include <map>
#include <string>
// The program's freeware licence, by licence code.
const std::map<std::string, std::string>& licenses();
