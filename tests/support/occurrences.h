// How often a piece of text occurs in another (overlapping occurrences
// count), for checking that a message is given exactly once.
#pragma once

#include <cstddef>
#include <string>

inline int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
