/*
 * Backslashes become slashes and any run of separators collapses to one, so "data//font.txt"
 * becomes "data/font.txt". A null path gives an empty string.
 */
#include "platform/file_path.h"

std::string nativePath(const char* path)
{
    std::string out;
    if (path == nullptr)
        return out;
    for (const char* c = path; *c; ++c) {
        const char ch = (*c == '\\') ? '/' : *c;
        if (ch == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(ch);
    }
    return out;
}
