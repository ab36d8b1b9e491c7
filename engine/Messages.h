// The exception that carries the engine's failure texts to the user; the
// texts themselves are in the catalogue (texts/Texts.h).
#pragma once

#include <string>

#include "platform/Exception.h"
#include "texts/Texts.h"

namespace kestrum {

// A failure of validation or of a summation run; its message is shown as it is.
class ESumError : public Exception {
public:
    using Exception::Exception;
};

// The text of a read that failed inside a file: the system's reason on the
// second line, or, where it gave none, that the file ended before its size.
inline std::string CannotReadText(const std::string& reason) {
    return Text(TextId::kCannotRead, {reason.empty() ? msg::kEndedEarly : reason});
}

// Out of memory, with what was being done (msg::kWhile...) on the second line.
inline std::string OutOfMemoryText(const char* doing) {
    return Text(TextId::kOutOfMemory, {doing});
}

}  // namespace kestrum
