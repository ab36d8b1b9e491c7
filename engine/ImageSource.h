// Where a parser reads a firmware file from: a file, or bytes in memory (tests
// and the fuzzer). Reads are by absolute offset, so a parser can go back to
// the start, as the one that looks for the lines of an overlap does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/File.h"

namespace kestrum {

class TSumMonitor;

class TImageSource {
public:
    virtual ~TImageSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to count bytes from offset; fewer only at the end (0 past it). Throws
    // ESumError when the bytes cannot be read as they were when reading began.
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                               std::size_t count) const = 0;
    // The open file the bytes are read from, for the readers that read it
    // on several threads; kInvalidHandle for bytes in memory.
    virtual THandle Handle() const { return kInvalidHandle; }
};

class TMemorySource : public TImageSource {
public:
    explicit TMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// An open file of the size its stamp gave when the source was made. A read
// that comes up short (the file shrank) fails with the changed-file text.
class TFileSource : public TImageSource {
public:
    explicit TFileSource(THandle file);
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) const override;
    const TFileStamp& Stamp() const { return stamp_; }
    THandle Handle() const override { return file_; }

private:
    THandle file_;
    TFileStamp stamp_;
    std::uint64_t size_;
};

// Reads a source from start to end in large blocks and hands out its lines,
// numbered from 1, without their line end (LF, CR LF or CR alone) and
// trailing blanks; a UTF-8 byte order mark before the first line is skipped.
// A line longer than any record may be (not counting trailing blanks) is
// handed out cut short, marked too long.
// With a monitor, reports each block read and throws ESumCancelled once it is
// cancelled.
class TLineReader {
public:
    TLineReader(const TImageSource& source, TSumMonitor* monitor);
    // False at the end of the source.
    bool Next();
    std::string_view Line() const { return line_; }
    std::uint64_t Number() const { return number_; }
    bool TooLong() const { return tooLong_; }
    // A line longer than this cannot be a record (a 255-byte record is 521 characters).
    static constexpr std::size_t kMaxLine = 1024;

private:
    bool Fill();
    const TImageSource& source_;
    TSumMonitor* monitor_;
    std::string block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;
    std::string joined_;  // a line that runs across two blocks
    std::string_view line_;
    std::uint64_t number_ = 0;
    bool tooLong_ = false;
    bool afterCr_ = false;  // the last line ended with a CR at the end of a block
};

}  // namespace kestrum
