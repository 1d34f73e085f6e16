#include "corvel/directx/exception.h"

#include <utility>

namespace corvel {

Exception::Exception(std::string message) : message_(std::move(message)) {}

// context_ is declared before message_, so it is built first and can be used here. Context "Load"
// with message "bad" gives "Load : bad".
Exception::Exception(std::string message, std::string context)
    : context_(std::move(context)), message_(context_ + " : " + message)
{
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return message_.c_str();
}

} // namespace corvel
