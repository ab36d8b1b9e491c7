// The base exception class of the platform layer. Every failure that the program
// reports to the user carries its message text in one of these (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

namespace kestrum {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised by TRegistry when a value cannot be read or written.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kestrum
