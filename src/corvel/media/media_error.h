// Failures of the media library wrapper: one exception type whose message
// names the file and says what went wrong in the libraries' own words.
#pragma once

#include <stdexcept>
#include <string>

namespace corvel::media {

class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The libraries' text for an error code (negative AVERROR value).
std::string errorText(int code);

// Throws MediaError "<what>: <the libraries' text>" when `code` is negative;
// returns `code` otherwise.
int check(int code, const std::string& what);

} // namespace corvel::media
