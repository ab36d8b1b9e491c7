// A value stored in the file or image, checked against the sum of the rest of
// the range: which form (a checksum form or the CRC), where it lies, what it
// leaves out of the run, and the verdict.
//
// The stored value has the form's width (1, 2 or 4 bytes; a CRC's width
// rounded up to whole bytes) in the range's byte order. Where it lies in the
// range it must cover whole units counted from the range's start: the sum
// adds the units around it and the CRC takes the bytes before and after it as
// one stream. Kestrum only reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/CrcModel.h"
#include "engine/MemoryImage.h"
#include "engine/Param.h"
#include "engine/RunExtras.h"
#include "engine/SumResult.h"
#include "platform/File.h"

namespace kestrum {

// The form's name as a check names it: "sum8" ... "not32", or "crc".
inline constexpr std::string_view kCrcCheckForm = "crc";

struct TCheckRequest {
    std::string Form;
    std::uint32_t Address = 0;
};

// Whether a check of that form name can be asked for (crc needs a CRC).
bool IsCheckForm(std::string_view form);

// Where the stored value lies: its width, and the stretch of the run it
// leaves out (none when it lies outside the range).
struct TCheckPlace {
    TCheckRequest Request;
    int Bytes = 0;
    std::uint64_t SkipOffset = 0;
    std::uint64_t SkipCount = 0;
};

// Places the check in the range of param (an image's when image, a file's
// offsets otherwise). Throws ESumError(kCheckNotWholeUnits) when the stored
// bytes lie partly in the range or do not cover whole units of it, and
// ESumError(kCheckOutside) when they cannot lie in the file or image at all.
// crc is the run's CRC model, needed for a check of the CRC.
TCheckPlace PlaceCheck(const TCheckRequest& request, const TParam& param, bool image,
                       const TCrcModel* crc);

// The run's extras with the stored stretch left out.
inline TRunExtras WithCheck(TRunExtras extras, const TCheckPlace& place) {
    extras.SkipOffset = place.SkipOffset;
    extras.SkipCount = place.SkipCount;
    return extras;
}

// The stored value from the open file (ESumError(kCheckOutside) when the file
// ends before it), or from the image, its gaps as the fill byte.
std::uint64_t ReadStoredValue(const TCheckPlace& place, const TParam& param, THandle file);
std::uint64_t ReadStoredValue(const TCheckPlace& place, const TParam& param,
                              const TMemoryImage& image, std::uint8_t fill);

// The verdict on the result of the run that left the stored value out.
TSumCheck JudgeCheck(const TCheckPlace& place, std::uint64_t stored, const TSumResult& result);

}  // namespace kestrum
