/*
 * Describes the exception in flight with the C++ ABI calls from cxxabi.h. It gives the demangled
 * type name, then the text found by rethrowing into catches for std::exception, C strings and
 * std::string.
 */
#include "app/unexpected_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

std::string readableTypeName(const std::type_info& type)
{
    // std::string is named directly because its demangled name spells out the whole basic_string
    // template.
    if (type == typeid(std::string))
        return "std::string";
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    // A failed demangle (non-zero status or null result) falls back to the raw mangled name.
    return status == 0 && name ? name.get() : type.name();
}

// The text the exception carries, for the kinds that carry one.
std::string textOf(const std::exception_ptr& current)
{
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return error.what();
    } catch (const char* text) {
        return text != nullptr ? text : "";
    } catch (const std::string& text) {
        return text;
    } catch (...) {
        return {};
    }
}

} // namespace

std::string describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!current || type == nullptr)
        return {};
    std::string description = readableTypeName(*type);
    const std::string text = textOf(current);
    if (!text.empty())
        description += ": " + text;
    return description;
}
