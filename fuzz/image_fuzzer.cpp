// Drives the firmware parsers with arbitrary files. The first byte picks the
// reading (automatic, Intel HEX, S-record or ELF); the rest is the file. A
// parse may fail only with the user's text, and an image it yields must be
// well formed: segments sorted, apart and not touching, its bytes counted once,
// and its unit-1 sum over its whole span equal to the plain sum of its bytes
// plus the fill of the gaps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/ImageReader.h"
#include "engine/ImageSum.h"
#include "engine/Messages.h"

namespace {

using namespace kestrum;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckImage(const TMemoryImage& image) {
    std::uint64_t bytes = 0;
    std::int64_t plain = 0;
    const auto& segments = image.Segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Check(segments[i].Size > 0);
        Check(std::uint64_t{segments[i].Address} + segments[i].Size <= (std::uint64_t{1} << 32));
        if (i > 0) {
            Check(std::uint64_t{segments[i - 1].Last()} + 1 < segments[i].Address);
        }
        for (std::uint64_t k = 0; k < segments[i].Size; ++k) {
            plain += image.Bytes(segments[i])[k];
        }
        bytes += segments[i].Size;
    }
    Check(bytes == image.DataBytes());
    if (image.Empty()) {
        return;
    }
    TParam param;
    param.BeginAddress = static_cast<std::int32_t>(image.First());
    param.EndAddress = static_cast<std::int32_t>(image.Last());
    param.UnitSize = 1;
    const TSumResult total = SumImage(image, param, 0x5A);
    const std::uint64_t span = std::uint64_t{image.Last()} - image.First() + 1;
    Check(total.Filled == span - bytes);
    Check(total.Total == plain + static_cast<std::int64_t>(total.Filled) * 0x5A);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const TMemorySource source(std::span<const std::uint8_t>(data + 1, size - 1));
    static constexpr TImageChoice kChoices[4] = {TImageChoice::Auto, TImageChoice::IntelHex,
                                                 TImageChoice::SRecord, TImageChoice::Elf};
    const TImageFormat format = ChooseImageFormat(source, kChoices[data[0] % 4]);
    if (format == TImageFormat::Raw) {
        return 0;
    }
    try {
        CheckImage(ReadImage(source, format));
    } catch (const ESumError&) {
        // A broken file: its text is the result.
    }
    return 0;
}
