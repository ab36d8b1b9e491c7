#include "engine/ImageReader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/SumMonitor.h"

namespace kestrum {

namespace {

// How much of a file the automatic choice looks at for the first record.
constexpr std::size_t kDetectBytes = 64 * 1024;

void Parse(const TImageSource& source, TImageFormat format, TRecordSink& sink,
           TSumMonitor* monitor) {
    switch (format) {
        case TImageFormat::IntelHex:
            ParseIntelHex(source, sink, monitor);
            return;
        case TImageFormat::SRecord:
            ParseSRecord(source, sink, monitor);
            return;
        case TImageFormat::Elf:
            ParseElf(source, sink, monitor);
            return;
        case TImageFormat::Raw:
            break;
    }
}

class TBuildingSink : public TRecordSink {
public:
    explicit TBuildingSink(std::uint64_t expectedBytes) : builder(expectedBytes) {}
    void Data(std::uint32_t address, const std::uint8_t* bytes, std::size_t count,
              std::uint64_t) override {
        builder.Add(address, bytes, count);
    }
    TImageBuilder builder;
};

// Finds the two records behind a conflict: the first that gives the address a
// byte, and the first after it that gives another.
class TConflictFinder : public TRecordSink {
public:
    explicit TConflictFinder(std::uint32_t address) : address_(address) {}
    struct TFound {};
    void Data(std::uint32_t address, const std::uint8_t* bytes, std::size_t count,
              std::uint64_t line) override {
        if (address_ < address || address_ - address >= count) {
            return;
        }
        const std::uint8_t byte = bytes[address_ - address];
        if (first == 0) {
            first = line;
            byte_ = byte;
        } else if (byte != byte_) {
            second = line;
            throw TFound{};
        }
    }
    std::uint64_t first = 0;
    std::uint64_t second = 0;

private:
    std::uint32_t address_;
    std::uint8_t byte_ = 0;
};

std::string ConflictText(const TImageSource& source, TImageFormat format, std::uint32_t address) {
    TConflictFinder finder(address);
    try {
        Parse(source, format, finder, nullptr);
    } catch (const TConflictFinder::TFound&) {
    }
    return format == TImageFormat::Elf ? msg::ElfOverlapText(finder.first, finder.second)
                                       : msg::OverlapText(finder.first, finder.second);
}

}  // namespace

TImageChoice ImageChoiceAt(int index) {
    return index >= 0 && index < kImageChoiceCount ? static_cast<TImageChoice>(index)
                                                   : TImageChoice::Auto;
}

std::optional<TImageChoice> FindImageChoice(std::string_view name) {
    static constexpr std::array<std::string_view, kImageChoiceCount> kNames = {
        "auto", "raw", "ihex", "srec", "elf"};
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) {
        return std::nullopt;
    }
    return static_cast<TImageChoice>(found - kNames.begin());
}

const char* ImageFormatName(TImageFormat format) {
    switch (format) {
        case TImageFormat::IntelHex:
            return "Intel HEX";
        case TImageFormat::SRecord:
            return "Motorola S-record";
        case TImageFormat::Elf:
            return "ELF";
        case TImageFormat::Raw:
            break;
    }
    return "バイナリ";
}

TImageFormat DetectImageFormat(const TImageSource& source) {
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kDetectBytes)));
    head.resize(source.ReadAt(0, head.data(), head.size()));
    if (head.size() >= 4 && IsElfMagic(head.data())) {
        return TImageFormat::Elf;
    }
    const TMemorySource start(head);
    TLineReader lines(start, nullptr);
    while (lines.Next()) {
        if (lines.Line().empty()) {
            continue;
        }
        // A line cut off by the end of what was looked at is no valid record.
        if (lines.TooLong()) {
            break;
        }
        if (IsIntelHexRecord(lines.Line())) {
            return TImageFormat::IntelHex;
        }
        if (IsSRecordLine(lines.Line())) {
            return TImageFormat::SRecord;
        }
        break;
    }
    return TImageFormat::Raw;
}

TImageChoice ChoiceFor(TImageFormat format) {
    switch (format) {
        case TImageFormat::IntelHex:
            return TImageChoice::IntelHex;
        case TImageFormat::SRecord:
            return TImageChoice::SRecord;
        case TImageFormat::Elf:
            return TImageChoice::Elf;
        case TImageFormat::Raw:
            break;
    }
    return TImageChoice::Raw;
}

TImageFormat ChooseImageFormat(const TImageSource& source, TImageChoice choice) {
    switch (choice) {
        case TImageChoice::Auto:
            return DetectImageFormat(source);
        case TImageChoice::IntelHex:
            return TImageFormat::IntelHex;
        case TImageChoice::SRecord:
            return TImageFormat::SRecord;
        case TImageChoice::Elf:
            return TImageFormat::Elf;
        case TImageChoice::Raw:
            break;
    }
    return TImageFormat::Raw;
}

TMemoryImage ReadImage(const TImageSource& source, TImageFormat format, TSumMonitor* monitor) {
    const std::uint64_t limit =
        format == TImageFormat::Elf ? source.Size() : TextDataLimit(source.Size());
    TBuildingSink sink(limit);
    Parse(source, format, sink, monitor);
    try {
        return std::move(sink.builder).Finish();
    } catch (const TImageConflict& conflict) {
        throw ESumError(ConflictText(source, format, conflict.Address));
    }
}

TImageFormat ChooseFileFormat(const std::string& fileName, TImageChoice choice) {
    if (choice != TImageChoice::Auto) {
        return ChooseImageFormat(TMemorySource({}), choice);
    }
    const TOpenFile file(fileName, TOpenFile::EWatch::None);  // a glance at its start
    return DetectImageFormat(TFileSource(file.Handle()));
}

TLoadedImage LoadImageFile(const std::string& fileName, TImageChoice choice, TSumMonitor* monitor) {
    const TOpenFile file(fileName);
    const TFileSource source(file.Handle());
    TLoadedImage loaded;
    loaded.Stamp = source.Stamp();
    loaded.Format = ChooseImageFormat(source, choice);
    if (loaded.Format != TImageFormat::Raw) {
        loaded.Image = ReadImage(source, loaded.Format, monitor);
    }
    file.RequireUnchanged();
    return loaded;
}

}  // namespace kestrum
