#include "engine/ImageFormats.h"

#include <algorithm>

namespace kestrum {

namespace {

constexpr bool Named(const char* name) {
    return name != nullptr && name[0] != '\0';
}

// The table's rules, checked as it is compiled: rows in the order of the
// choices (the settings store the index), every command name given (the
// other names are the catalogue's, each in both languages), and the formats'
// rows in their enum's order, Raw first. That each image format has the
// functions it is read and recognised by is checked by the formats' test: a
// sanitizer build cannot compare a function's address with null in a constant.
constexpr bool RowsAreComplete() {
    int formats = 0;
    for (std::size_t i = 0; i < kReadings.size(); ++i) {
        const TReading& row = kReadings[i];
        if (row.Choice != static_cast<TImageChoice>(i) || !Named(row.CommandName)) {
            return false;
        }
        if ((row.Format && static_cast<int>(*row.Format) != formats++) ||
            row.Extensions == nullptr) {
            return false;
        }
    }
    return kReadings[0].Choice == TImageChoice::Auto && !kReadings[0].Format;
}
static_assert(RowsAreComplete(), "every row of kReadings needs its names, in its place");

}  // namespace

const TReading& ReadingOf(TImageChoice choice) {
    return kReadings[static_cast<std::size_t>(choice)];
}

const TReading& ReadingOf(TImageFormat format) {
    const auto found = std::find_if(kReadings.begin(), kReadings.end(),
                                    [format](const TReading& row) { return row.Format == format; });
    return *found;  // every format has its row, as the table's check makes sure
}

std::optional<TImageFormat> FormatByExtension(std::string_view fileName) {
    const std::size_t dot = fileName.find_last_of("./\\");
    if (dot == std::string_view::npos || fileName[dot] != '.') {
        return std::nullopt;
    }
    std::string extension;
    for (const char c : fileName.substr(dot)) {
        extension += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const TReading& row : kReadings) {
        const std::string_view list = row.Extensions;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(' ', at), list.size());
            if (list.substr(at, end - at) == extension) {
                return row.Format;
            }
            at = end + 1;
        }
    }
    return std::nullopt;
}

TImageChoice ImageChoiceAt(int index) {
    return index >= 0 && index < kImageChoiceCount
               ? kReadings[static_cast<std::size_t>(index)].Choice
               : TImageChoice::Auto;
}

std::optional<TImageChoice> FindImageChoice(std::string_view name) {
    for (const TReading& row : kReadings) {
        if (name == row.CommandName) {
            return row.Choice;
        }
    }
    return std::nullopt;
}

std::string ImageChoiceNames(std::string_view separator, std::string_view lastSeparator) {
    std::string names;
    for (std::size_t i = 0; i < kReadings.size(); ++i) {
        if (i > 0) {
            names +=
                i + 1 == kReadings.size() && !lastSeparator.empty() ? lastSeparator : separator;
        }
        names += kReadings[i].CommandName;
    }
    return names;
}

const char* ImageFormatName(TImageFormat format) {
    return Text(ReadingOf(format).FullName);
}

TImageChoice ChoiceFor(TImageFormat format) {
    return ReadingOf(format).Choice;
}

}  // namespace kestrum
