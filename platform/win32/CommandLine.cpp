#include "platform/win32/CommandLine.h"

#include <algorithm>

namespace kestrum::win32 {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
    std::vector<std::wstring> args;
    // The program's name: a path cannot hold a quote, so nothing is escaped.
    // Quoted, it ends at the next quote, whatever follows; unquoted, at the
    // first blank.
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        at = close == std::wstring_view::npos ? line.size() : close;
        args.emplace_back(line.substr(1, at - 1));
        at = std::min(at + 1, line.size());
    } else {
        while (at < line.size() && !IsBlank(line[at])) {
            ++at;
        }
        args.emplace_back(line.substr(0, at));
    }

    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return args;
        }
        std::wstring arg;
        bool quoted = false;
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            if (line[at] == L'\\') {
                const std::size_t first = at;
                while (at < line.size() && line[at] == L'\\') {
                    ++at;
                }
                const std::size_t slashes = at - first;
                if (at == line.size() || line[at] != L'"') {
                    arg.append(slashes, L'\\');
                } else {
                    // An even count leaves the quote to open or close quoting.
                    arg.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        arg += L'"';
                        ++at;
                    }
                }
            } else if (line[at] == L'"') {
                if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    // A doubled quote inside quoting is a literal one, and
                    // quoting ends with it.
                    arg += L'"';
                    quoted = false;
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                arg += line[at++];
            }
        }
        args.push_back(std::move(arg));
    }
}

}  // namespace kestrum::win32
