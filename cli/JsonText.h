// What kestrum-sum --json prints: one JSON object holding what was summed and
// every result, or the failure with a code that scripts can rely on.
#pragma once

#include <exception>
#include <string>

#include "engine/Messages.h"
#include "engine/SumResult.h"

namespace kestrum {

// A failure whose code its text alone does not tell (an image that cannot be
// read, a gap that --no-fill refuses).
class ECodedError : public ESumError {
public:
    ECodedError(const char* code, const std::string& message) : ESumError(message), code_(code) {}
    const char* Code() const { return code_; }

private:
    const char* code_;
};

// The stable code of a failure: file-not-found, cannot-open, bad-address,
// bad-range, bad-unit, bad-fill, bad-image, no-data, gap, bad-check,
// changed-during-sum, out-of-memory, or failed for any other.
const char* FailureCode(const std::exception& failure);

// The object of a result, and of a failure ({"error": {"code", "message"}}),
// each on one line ending in "\n".
std::string JsonResultText(const TSumContext& context, const TSumResult& result);
std::string JsonFailureText(const char* code, const std::string& message);

}  // namespace kestrum
