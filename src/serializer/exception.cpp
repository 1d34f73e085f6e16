/*
 * Keeps the message and the file name as its own strings; what() returns only the message, so the
 * file name has to be read with fileName().
 */
#include "serializer/exception.h"

#include <utility>

namespace Serializer {

Exception::Exception(std::string message, std::string fileName)
    : message_(std::move(message)), fileName_(std::move(fileName))
{
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return message_.c_str();
}

} // namespace Serializer
