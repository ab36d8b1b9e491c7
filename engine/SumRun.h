// The summation run and its result texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Param.h"
#include "platform/File.h"

namespace kestrum {

// How many bytes SumRange reads at a time; its whole buffer.
inline constexpr std::size_t kSumBlockBytes = std::size_t{256} * 1024;

// An open file, read-only, closed when the object goes away.
class TOpenFile {
public:
    // Throws ESumError(kCannotOpen) when the file cannot be opened.
    explicit TOpenFile(const std::string& fileName);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    THandle Handle() const { return handle_; }

    // Throws ESumError(kChangedDuringSum) when the file is not as it was when
    // it was opened (written, truncated or extended by another program since):
    // a total read across such a change is neither the old one nor the new.
    void RequireUnchanged() const;

private:
    THandle handle_;
    TFileStamp opened_;
};

// Seeks to BeginAddress and adds every unit through EndAddress into a signed
// 64-bit total, reading in large blocks. Throws ESumError(kBadBegin) when the
// seek fails and ESumError(kBadEnd) when the file ends inside the range (also
// when it shrinks while it is read). The result equals a ReadUnit loop's.
std::int64_t SumRange(const TParam& param, THandle file);

// Opens, sums, checks that the file did not change meanwhile and closes, in
// one call (for the command line and tests).
std::int64_t SumFile(const TParam& param);

// The total as a signed decimal text: "-5", "510".
std::string FormatDecimal(std::int64_t total);
// Upper-case hexadecimal of the magnitude, "-" before a negative one: "1FE", "-100".
std::string FormatHex(std::int64_t total);
// The unit's bytes as "12 34 " (two digits and a blank per byte), from the
// value's 64-bit two's complement cut or padded to 2 * unitSize digits.
std::string FormatUnitHex(std::int64_t value, std::int32_t unitSize);

}  // namespace kestrum
