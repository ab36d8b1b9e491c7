#include "engine/SumRun.h"

#include <algorithm>
#include <memory>

#include "engine/BlockSummer.h"
#include "engine/Messages.h"
#include "engine/UnitSize.h"

namespace kestrum {

TOpenFile::TOpenFile(const std::string& fileName) : handle_(FileOpenRead(fileName)) {
    if (handle_ < 0) {
        throw ESumError(msg::kCannotOpen);
    }
    opened_ = FileStamp(handle_);
}

void TOpenFile::RequireUnchanged() const {
    if (!(FileStamp(handle_) == opened_)) {
        throw ESumError(msg::kChangedDuringSum);
    }
}

TOpenFile::~TOpenFile() {
    FileClose(handle_);
}

std::int64_t SumRange(const TParam& param, THandle file) {
    RequireSupportedUnit(param.UnitSize);
    if (!FileSeek(file, param.BeginAddress)) {
        throw ESumError(msg::kBadBegin);
    }
    // A unit-by-unit reader goes on while its position is not past the end, so
    // it reads ceil(length / unit) units; count them the same way, in 64 bits.
    const std::int64_t length =
        std::int64_t{param.EndAddress} - std::int64_t{param.BeginAddress} + 1;
    if (length <= 0) {
        return 0;
    }
    const std::int64_t unit = param.UnitSize;
    auto remaining = static_cast<std::uint64_t>((length + unit - 1) / unit * unit);

    TBlockSummer summer(param);
    const auto buffer = std::make_unique<std::uint8_t[]>(kSumBlockBytes);
    while (remaining > 0) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kSumBlockBytes));
        // Any shortfall (end of file, read error, a file that shrank meanwhile)
        // fails the whole run: a partial total is never a result.
        if (FileRead(file, buffer.get(), want) != want) {
            throw ESumError(msg::kBadEnd);
        }
        summer.Add(buffer.get(), want);
        remaining -= want;
    }
    return summer.Total();
}

std::int64_t SumFile(const TParam& param) {
    const TOpenFile file(param.TargetFileName);
    const std::int64_t total = SumRange(param, file.Handle());
    file.RequireUnchanged();
    return total;
}

}  // namespace kestrum
