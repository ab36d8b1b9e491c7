// File functions over files held in memory, for the engine built once more
// without the real ones: a test can change a file between two reads of a run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/File.h"

namespace kestrum::standin {

struct TFile {
    std::vector<std::uint8_t> Bytes;
    TFileStamp Stamp;  // its Size is taken from Bytes
};

// The files that the stand-in functions see, by name.
std::map<std::string, TFile>& Files();

// Called once, right after the next FileRead has delivered its bytes, with
// the file that was read.
void AfterNextRead(std::function<void(TFile&)> change);

}  // namespace kestrum::standin
