// The exception of the in-house graphics and video code: a message text,
// optionally prefixed by the context it arose in.
#pragma once

#include <exception>
#include <string>

namespace corvel {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    Exception(std::string message, std::string context);
    ~Exception() override;

    const char* what() const noexcept override;
    const std::string& context() const { return context_; }

private:
    std::string context_;
    std::string message_;
};

} // namespace corvel
