// What kestrum-sum does with the reading of the file: a raw file is summed as
// before, an image file is parsed and its memory summed; and --info.
#pragma once

#include <cstdint>
#include <string>

#include "cli/CommandLine.h"
#include "engine/SumMonitor.h"

namespace kestrum {

struct TFileTotal {
    std::int64_t Total = 0;
    std::uint64_t Filled = 0;  // an image's bytes that were the fill byte
};

// Validates the inputs and sums the file as the command's --format reads it.
// A raw file keeps every rule, text and result of a sum without images. Throws
// ESumError with the failure text and ESumCancelled when the monitor is
// cancelled; with --progress on a terminal, a long parse or sum shows a meter.
TFileTotal SumAsRead(const TCommandLine& command, TSumMonitor& monitor);

// What --info prints: the format, and for an image its data ranges and byte counts.
std::string InfoText(const TCommandLine& command, TSumMonitor& monitor);

}  // namespace kestrum
