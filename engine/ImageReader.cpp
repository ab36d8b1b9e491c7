#include "engine/ImageReader.h"

#include <algorithm>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/ParallelText.h"
#include "engine/RangeReader.h"
#include "engine/SumMonitor.h"
#include "engine/TextRecords.h"

namespace kestrum {

namespace {

// How much of a file the automatic choice looks at for the first record.
constexpr std::size_t kDetectBytes = std::size_t{64} * 1024;

void Parse(const TImageSource& source, TImageFormat format, TRecordSink& sink,
           TSumMonitor* monitor) {
    if (const TImageParser parse = ReadingOf(format).Parse) {
        parse(source, sink, monitor);
    }
}

class TBuildingSink : public TRecordSink {
public:
    explicit TBuildingSink(std::uint64_t expectedBytes) : builder(expectedBytes) {}
    void Data(std::uint32_t address, const std::uint8_t* bytes, std::size_t count,
              std::uint64_t) override {
        builder.Add(address, bytes, count);
    }
    void Note(const TImageNote& note) override { builder.Note(note); }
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
    return ReadingOf(format).OverlapText(source, finder.first, finder.second);
}

}  // namespace

TImageFormat DetectImageFormat(const TImageSource& source) {
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kDetectBytes)));
    head.resize(source.ReadAt(0, head.data(), head.size()));
    const std::string_view first(reinterpret_cast<const char*>(head.data()), head.size());
    for (const TReading& row : kReadings) {
        if (row.Recognition == TRecognition::FirstBytes && row.Recognises(first)) {
            return *row.Format;
        }
    }
    const TMemorySource start(head);
    TLineReader lines(start, nullptr);
    // A line too long for a record still has a record's shape when what was
    // kept of it has; the parser then names the line.
    if (NextFilledLine(lines)) {
        for (const TReading& row : kReadings) {
            if (row.Recognition == TRecognition::FirstLine && row.Recognises(lines.Line())) {
                return *row.Format;
            }
        }
    }
    return TImageFormat::Raw;
}

TImageFormat ChooseImageFormat(const TImageSource& source, TImageChoice choice,
                               std::string_view fileName) {
    if (const std::optional<TImageFormat> format = ReadingOf(choice).Format) {
        return *format;
    }
    const TImageFormat found = DetectImageFormat(source);
    if (found != TImageFormat::Raw) {
        return found;
    }
    return FormatByExtension(fileName).value_or(TImageFormat::Raw);
}

TMemoryImage ReadImage(const TImageSource& source, TImageFormat format, TSumMonitor* monitor) {
    const TReading& reading = ReadingOf(format);
    if (reading.Parse == nullptr) {
        return {};  // Raw: no image
    }
    // A text file is read on the raw sum's readers, also on one, which reads
    // its common lines the quick way, unless it holds what only the parser
    // can judge.
    if (reading.ChunkLine != nullptr && source.Handle() != kInvalidHandle) {
        try {
            if (std::optional<TMemoryImage> image = ReadTextImageInParallel(
                    source.Handle(), source.Size(), format, ReadersFor(source.Size()), monitor)) {
                return std::move(*image);
            }
        } catch (const TImageConflict& conflict) {
            throw ESumError(ConflictText(source, format, conflict.Address));
        }
    }
    TBuildingSink sink(reading.DataLimit(source.Size()));
    reading.Parse(source, sink, monitor);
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
    return ChooseImageFormat(TFileSource(file.Handle()), choice, fileName);
}

TLoadedImage LoadImageFile(const std::string& fileName, TImageChoice choice, TSumMonitor* monitor) {
    const TOpenFile file(fileName);
    const TFileSource source(file.Handle());
    TLoadedImage loaded;
    loaded.Stamp = source.Stamp();
    loaded.Format = ChooseImageFormat(source, choice, fileName);
    if (loaded.Format != TImageFormat::Raw) {
        try {
            loaded.Image = ReadImage(source, loaded.Format, monitor);
        } catch (const ESumError&) {
            file.RequireUnchanged();  // a record that failed as the file changed
            throw;
        }
    }
    file.RequireUnchanged();
    return loaded;
}

}  // namespace kestrum
