// The window's inputs: the six that every sum is validated from, and beside
// them how the file is read and the fill byte of an image's gaps.
#pragma once

#include <string>

#include "engine/Param.h"

namespace kestrum {

struct TWindowInputs : TInputs {
    // An index of TImageChoice in the order of kReadings (0 auto, 1 raw, ...;
    // anything else reads as auto), and the fill byte as typed.
    int ReadingIndex = 0;
    std::string FillText{kDefaultFillText};
    // The CRC shown beside the checksum forms, by its catalogue name ("" for
    // none), and the value stored in the file that the Sum checks: a form's
    // name ("sum8" ... "not32", or "crc"; "" for no check) and its address
    // as typed.
    std::string CrcName{};
    std::string CheckForm{};
    std::string CheckAddrText{};
};

}  // namespace kestrum
