// What kestrum-sum does with the reading of the file: a raw file is summed as
// before, an image file is parsed and its memory summed; and --info.
#pragma once

#include <string>

#include "cli/CommandLine.h"
#include "engine/SumMonitor.h"
#include "engine/SumResult.h"

namespace kestrum {

// Validates the inputs and sums the file as the command's --format reads it.
// A raw file keeps every rule, text and result of a sum without images. Throws
// ESumError with the failure text and ESumCancelled when the monitor is
// cancelled; with --progress on a terminal, a long parse or sum shows a meter.
// For an image, told gets the lines for standard error that go with the
// result: "Format: Intel HEX", then what the reading left out or found
// missing (no end record, lines after it).
// With --crc and --check the result holds the CRC and the verdict; context,
// when given, is told what was summed.
TSumResult SumAsRead(const TCommandLine& command, TSumMonitor& monitor, std::string& told,
                     TSumContext* context = nullptr);

// What --info prints: the format, and for an image its data ranges and byte counts.
std::string InfoText(const TCommandLine& command, TSumMonitor& monitor);

}  // namespace kestrum
