// An ELF file summed where its data lie in it: the pieces of its layout read
// straight from the file on the run's readers, as a raw file's range is, and
// the gaps between them added as the fill byte, without the image being built
// in memory first.
#pragma once

#include <optional>
#include <string>

#include "engine/ImageSum.h"
#include "engine/OpenFile.h"
#include "engine/Param.h"
#include "engine/SumMonitor.h"
#include "engine/SumResult.h"

namespace kestrum {

struct TElfSum {
    TSumResult Result;                      // as SumImage gives it for the built image
    std::optional<TAddressRange> FirstGap;  // of the range, when it has one
};

// The sum of param's range of the ELF file, as SumImage of its image gives
// it, with the same texts for a file that breaks the format (ReadElfLayout)
// or a range without data. Nothing when two pieces share addresses: the
// image, built as before, tells whether their bytes conflict. Throws
// ESumError(kChangedDuringSum) when the file changed while it was read,
// ESumError(CannotReadText) when a read failed, and ESumCancelled once the
// monitor is cancelled.
std::optional<TElfSum> SumElfInPlace(const TOpenFile& file, const TParam& param, std::uint8_t fill,
                                     TSumMonitor* monitor = nullptr);

// Opens the file, sums it as SumElfInPlace does, and closes it.
std::optional<TElfSum> SumElfFile(const std::string& fileName, const TParam& param,
                                  std::uint8_t fill, TSumMonitor* monitor = nullptr);

}  // namespace kestrum
