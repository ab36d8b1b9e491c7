#include "app/LineBreak.h"

#include <vector>

namespace kestrum {

namespace {

// The byte offsets where a UTF-8 character starts, and the text's end.
std::vector<std::size_t> CharacterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ends.push_back(i);
        }
    }
    return ends;
}

// The longest end in ends whose start of text fits (with suffix), or 0.
std::size_t LongestFitting(std::string_view text, const std::vector<std::size_t>& ends,
                           const std::string& suffix,
                           const std::function<bool(std::string_view)>& fits) {
    std::size_t low = 0, high = ends.size();  // ends[0..low) fit, ends[high..) do not
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(std::string(text.substr(0, ends[mid])) + suffix)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low == 0 ? 0 : ends[low - 1];
}

bool StartsWithClosingMark(std::string_view rest) {
    for (std::string_view mark : {"。", "、", "ー", "）", "」", ".", ",", ")"}) {
        if (rest.substr(0, mark.size()) == mark) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t LineBreak(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    if (fits(text)) {
        return text.size();
    }
    const std::vector<std::size_t> ends = CharacterEnds(text);
    std::size_t at = LongestFitting(text, ends, "", fits);
    if (at == 0) {
        return 0;
    }
    const std::size_t space = text.substr(0, at).rfind(' ');
    if (space != std::string_view::npos && space > at / 2) {
        return space + 1;
    }
    // Step back one character at a time while the next line would start with a
    // closing mark, at most a few.
    for (int steps = 0; steps < 3 && StartsWithClosingMark(text.substr(at)); ++steps) {
        std::size_t previous = at - 1;
        while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0) == 0x80) {
            --previous;
        }
        if (previous == 0) {
            break;
        }
        at = previous;
    }
    return at;
}

std::string Ellipsized(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    if (fits(text)) {
        return std::string(text);
    }
    const std::size_t at = LongestFitting(text, CharacterEnds(text), "…", fits);
    return std::string(text.substr(0, at)) + "…";
}

}  // namespace kestrum
