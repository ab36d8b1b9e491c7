// Where a text that is too long for one line of a label breaks, found through
// a caller's test of what fits, so that it holds for any font and scale.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestrum {

// The length in bytes of the longest start of text that fits (at a whole
// UTF-8 character), moved back to just after a space in its second half, and
// never leaving a closing mark such as "。" or a long-vowel mark "ー" to
// start the next line. 0 when not even one character fits; text.size() when
// all of it does.
std::size_t LineBreak(std::string_view text, const std::function<bool(std::string_view)>& fits);

// The longest start of text that fits with "…" after it, with the "…".
std::string Ellipsized(std::string_view text, const std::function<bool(std::string_view)>& fits);

}  // namespace kestrum
