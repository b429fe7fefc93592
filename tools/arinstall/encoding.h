// Texts of the sources are UTF-8. What the system shows or prints (screen
// texts, messages, help, names, frame characters) is stored in code page
// 437: ASCII stands for itself, other characters must have a code page 437
// form (box-drawing characters, accented letters). Control sequences
// (terminal, key and printer sequences) are byte strings: a text whose
// characters U+0000 to U+00FF stand for the bytes 00h to FFh (YAML "\x1b",
// "\e", "\x80"), or a list of byte values ([0x80, 0x48]).
#pragma once

#include <string>

#include "tools/arinstall/source.h"

// The code page 437 bytes of a shown text; control characters are refused.
int display_text(const Source& source, const YAML::Node& node, const std::string& utf8,
                 std::string* bytes);

// A shown text given as the node's scalar.
int display_member(const Source& source, const YAML::Node& map, const char* key,
                   const std::string& fallback, std::string* bytes);

// A byte string given as a text, a list of byte values, or one byte value
// written as a plain (unquoted) number.
int byte_string(const Source& source, const YAML::Node& node, const char* what, std::string* bytes);

// One shown character: a one-character text, or its byte value as a number.
int display_char(const Source& source, const YAML::Node& node, const char* what, char* byte);

// Checks that bytes fits a field of size bytes together with its
// terminating zero.
int fits_field(const Source& source, const YAML::Node& node, const char* what,
               const std::string& bytes, int size);
