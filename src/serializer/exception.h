// The serializer's error: a message text and, when the failure concerns a
// file, that file's name (as the caller gave it), so whoever reports the
// error can say which file is at fault.
#pragma once

#include <exception>
#include <string>

namespace Serializer {

class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::string fileName = {});
    ~Exception() override;

    const char* what() const noexcept override;
    const std::string& message() const { return message_; }
    // Empty when the failure concerns no particular file.
    const std::string& fileName() const { return fileName_; }

private:
    std::string message_;
    std::string fileName_;
};

} // namespace Serializer
