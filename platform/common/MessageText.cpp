// Line breaks for message boxes, the same under every toolkit: toolkits break
// Japanese between any two characters at a fixed width, which can leave the
// closing "い。" of a sentence alone on its own line.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Shared.h"

namespace kestrum {

namespace {

// The UTF-8 sequences of a text, one per character (a stray byte is one).
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        length = std::min(length, text.size() - i);
        chars.push_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

bool IsOneOf(std::string_view c, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// A line may end after these: the end of a clause, a blank, a path separator.
bool BreaksAfter(std::string_view c) {
    return IsOneOf(c, {"、", "。", "，", "．", "：", "；", "！", "？", "）", "」",
                       "』", " ",  "/",  "\\", ",",  ";",  ":",  "!",  "?",  ")"});
}

// Closing punctuation never starts a line.
bool ClosesClause(std::string_view c) {
    return IsOneOf(c, {"、", "。", "，", "．", "：", "；", "！", "？", "）", "」", "』", ",", ".",
                       ";", ":", "!", "?", ")"});
}

void BreakParagraph(std::string_view paragraph, const std::function<int(std::string_view)>& width,
                    int maxWidth, std::string& out) {
    const std::vector<std::string_view> chars = Characters(paragraph);
    std::vector<long> prefix(chars.size() + 1, 0);  // width of the first i characters
    for (size_t i = 0; i < chars.size(); ++i) {
        prefix[i + 1] = prefix[i] + width(chars[i]);
    }
    const long total = prefix.back();
    if (total <= maxWidth || maxWidth <= 0) {
        out += paragraph;
        return;
    }
    // As many lines as the width needs, each about as wide as the others.
    const long lines = (total + maxWidth - 1) / maxWidth;
    const long goal = (total + lines - 1) / lines;
    size_t start = 0;
    while (prefix.back() - prefix[start] > maxWidth) {
        // The farthest end that fits, at least one character.
        size_t fit = start + 1;
        while (fit < chars.size() && prefix[fit + 1] - prefix[start] <= maxWidth) {
            ++fit;
        }
        auto distance = [&](size_t end) { return std::abs(prefix[end] - prefix[start] - goal); };
        // A natural break near the goal, not shorter than half of it; else the
        // character boundary nearest the goal that no closing mark follows.
        size_t end = 0;
        for (size_t b = start + 1; b <= fit; ++b) {
            if (BreaksAfter(chars[b - 1]) && prefix[b] - prefix[start] >= goal / 2 &&
                (end == 0 || distance(b) < distance(end))) {
                end = b;
            }
        }
        if (end == 0) {
            end = start + 1;
            for (size_t b = start + 1; b <= fit; ++b) {
                if (distance(b) <= distance(end)) {
                    end = b;
                }
            }
            while (end > start + 1 && end < chars.size() && ClosesClause(chars[end])) {
                --end;
            }
        }
        for (size_t i = start; i < end; ++i) {
            out += chars[i];
        }
        out += '\n';
        start = end;
    }
    for (size_t i = start; i < chars.size(); ++i) {
        out += chars[i];
    }
}

}  // namespace

std::string BreakMessageLines(std::string_view text,
                              const std::function<int(std::string_view)>& width, int maxWidth) {
    std::string out;
    for (size_t begin = 0;;) {
        const size_t end = text.find('\n', begin);
        BreakParagraph(text.substr(begin, end == std::string_view::npos ? end : end - begin), width,
                       maxWidth, out);
        if (end == std::string_view::npos) {
            return out;
        }
        out += '\n';
        begin = end + 1;
    }
}

}  // namespace kestrum
