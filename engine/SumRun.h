// The summation run: every unit of a range added into a signed 64-bit total.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/OpenFile.h"
#include "engine/Param.h"
#include "engine/RangeReader.h"
#include "engine/RunExtras.h"
#include "engine/SumMonitor.h"
#include "platform/File.h"

namespace kestrum {

struct TRunTotals {
    std::int64_t Total = 0;
    std::uint64_t Crc = 0;  // the CRC's value, when the extras asked for one
};

// Seeks to BeginAddress and adds every unit through EndAddress into a signed
// 64-bit total, reading in large blocks on as many threads as ReadersFor the
// range gives (ReadRange), or as readers says when it is positive. Throws
// ESumError(kBadBegin) when the seek fails, ESumError(kBadEnd) when the range
// ends past the end of the file (also when it shrinks while it is read), and
// ESumError(CannotReadText) when a read fails, or the file gives fewer bytes
// than its size, inside it. The
// result equals a ReadUnit loop's, whatever the number of threads. With a
// monitor, reports its progress there and throws ESumCancelled once it is
// cancelled.
std::int64_t SumRange(const TParam& param, THandle file, TSumMonitor* monitor = nullptr,
                      int readers = 0);

// SumRange on a file already open, then the check that the file did not change
// meanwhile (ESumError(kChangedDuringSum)): a whole Sum command once the file
// is open, for the window's thread and for SumFile. A change wins over a
// failure of the run, which it may have caused (a file cut short meanwhile
// ends inside the range): the user is told that the file changed.
std::int64_t SumOpenFile(const TParam& param, const TOpenFile& file,
                         TSumMonitor* monitor = nullptr);

// The same runs, with a CRC of the same units computed as they are added
// (each reader's blocks apart, joined in file order at the end) and a stretch
// of the range left out, as extras say.
TRunTotals RunRange(const TParam& param, THandle file, const TRunExtras& extras,
                    TSumMonitor* monitor = nullptr, int readers = 0);
TRunTotals RunOpenFile(const TParam& param, const TOpenFile& file, const TRunExtras& extras,
                       TSumMonitor* monitor = nullptr);
TRunTotals RunFile(const TParam& param, const TRunExtras& extras, TSumMonitor* monitor = nullptr);

// How many bytes a run of the parameters reads: whole units from
// BeginAddress, the last one reaching EndAddress or past it; 0 for none.
std::uint64_t RangeBytes(const TParam& param);

// Opens, sums, checks that the file did not change meanwhile and closes, in
// one call (for the command line and tests).
std::int64_t SumFile(const TParam& param, TSumMonitor* monitor = nullptr);

}  // namespace kestrum
