/*
 * Turns negative media-library codes into text and into MediaError throws. check passes
 * non-negative codes through so it can wrap a call inline.
 */
#include "corvel/media/media_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace corvel::media {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "error " + std::to_string(code);
    return text;
}

int check(int code, const std::string& what)
{
    if (code < 0)
        throw MediaError(what + ": " + errorText(code));
    return code;
}

} // namespace corvel::media
