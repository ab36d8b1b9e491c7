// The exception that carries the engine's failure texts to the user; the
// texts themselves are in the catalogue (texts/Texts.h).
#pragma once

#include "platform/Exception.h"
#include "texts/Texts.h"

namespace kestrum {

// A failure of validation or of a summation run; its message is shown as it is.
class ESumError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kestrum
