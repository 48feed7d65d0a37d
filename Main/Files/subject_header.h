#pragma once
// The Subject header line of a message, so that every reader decodes exactly
// the subject text: the text as it stands when it is plain ASCII words that
// fold within 78 characters a line, otherwise RFC 2047 encoded words in UTF-8
// that hold all of it. No display.

#include <string>
#include <string_view>

// "Subject: ..." with its folds and its closing CRLF.
std::string subject_header(std::string_view subject);
