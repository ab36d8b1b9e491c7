// A stretch of whole lines of an Intel HEX or S-record file, read on its own
// by one of several threads (ParallelText): its data records decoded in
// place of its text, their addresses kept as runs. What a stretch cannot know
// alone (the base address an earlier 02 or 04 record set, the data records
// counted before it, whether the end record came before it) is settled when
// the stretches are joined in file order. Anything out of the ordinary (a
// record that fails, an address past FFFFFFFF, a record that wraps within its
// segment, a count that does not match, lines after the end record) leaves the file to the
// format's own parser, which reads it from the start and says what it says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrum {

class TTextChunk {
public:
    // A run of data at consecutive addresses; Relative: from the base address
    // in force where the stretch starts, which only the join knows.
    struct TRun {
        std::uint64_t Address;
        std::uint64_t Size;
        std::size_t Offset;  // from out
        bool Relative;
    };

    // out: where the data bytes go, room for the most its text can hold. It
    // may be the stretch's own text: a line's bytes are fewer than its
    // digits, so they never reach a line not yet read.
    explicit TTextChunk(std::uint8_t* out) : out_(out) {}

    // Empty again, for another stretch, keeping what its lists have taken.
    void Restart(std::uint8_t* out) {
        Filled = Ended = SetsBase = Linear = false;
        Base = DataRecords = 0;
        Counts.clear();
        out_ = out;
        used_ = 0;
        runs_.clear();
    }

    // Where the next data bytes go; Placed counts them in once they are there.
    std::uint8_t* Place() const { return out_ + used_; }
    void Placed(std::uint64_t address, std::size_t count, bool relative) {
        if (!runs_.empty() && runs_.back().Relative == relative &&
            runs_.back().Address + runs_.back().Size == address) {
            runs_.back().Size += count;
        } else {
            NewRun(address, count, relative);
        }
        used_ += count;
    }
    void AddData(std::uint64_t address, const std::uint8_t* bytes, std::size_t count,
                 bool relative) {
        std::memmove(Place(), bytes, count);
        Placed(address, count, relative);
    }
    const std::uint8_t* Bytes() const { return out_; }
    std::size_t Used() const { return used_; }
    const std::vector<TRun>& Runs() const { return runs_; }

    // Set by the format's lines.
    bool Filled = false;            // a line that is not blank came
    bool Ended = false;             // an end record came (the file's last line that is not blank)
    bool SetsBase = false;          // an 02 or 04 record came: Base and Linear hold from there on
    std::uint64_t Base = 0;         // Intel HEX: the base address after the last 02 or 04
    bool Linear = false;            // from an 04 record
    std::uint64_t DataRecords = 0;  // S-record: the data records
    // S-record: each S5 or S6 count, and the data records of the stretch before it.
    struct TCount {
        std::uint64_t Value;
        std::uint64_t Before;
    };
    std::vector<TCount> Counts;

private:
    void NewRun(std::uint64_t address, std::size_t count, bool relative) {
        runs_.push_back({address, count, used_, relative});
    }
    std::uint8_t* out_;
    std::size_t used_ = 0;
    std::vector<TRun> runs_;
};

// Reads one line that is not blank (without its line end and trailing
// blanks) into the stretch; false leaves the file to the format's parser.
using TChunkLine = bool (*)(TTextChunk& chunk, std::string_view line);
bool IntelHexChunkLine(TTextChunk& chunk, std::string_view line);
bool SRecordChunkLine(TTextChunk& chunk, std::string_view line);

// Reads the lines at the start of text that have the shape nearly every line
// of a file has (a data record ended by LF or CR LF, sound, that lands within
// its segment) into the stretch, as the format's line would read them one by
// one; returns how many characters they took, line ends included. The first
// line it leaves is the format's line's to read.
using TChunkLines = std::size_t (*)(TTextChunk& chunk, const char* text, std::size_t n);
std::size_t IntelHexChunkLines(TTextChunk& chunk, const char* text, std::size_t n);
std::size_t SRecordChunkLines(TTextChunk& chunk, const char* text, std::size_t n);

}  // namespace kestrum
