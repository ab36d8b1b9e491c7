// ELF: what a device programmer loads from an executable, the file bytes of
// every PT_LOAD segment at its physical address. Bytes past p_filesz (zeroed
// data) are not in the file and so are no data. Only the file header and the
// program header table are read besides the segments' bytes.
#include <algorithm>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/MemoryImage.h"
#include "engine/Messages.h"
#include "engine/SumMonitor.h"

namespace kestrum {

namespace {

constexpr std::uint32_t kLoad = 1;              // PT_LOAD
constexpr std::uint32_t kManyHeaders = 0xFFFF;  // PN_XNUM: the count is in section 0
constexpr std::size_t kSegmentBlock = std::size_t{1} << 20;

// Fields of either class and byte order, read from a buffer that is known to
// be long enough.
class TElfFields {
public:
    TElfFields(bool wide, bool bigEndian) : wide_(wide), bigEndian_(bigEndian) {}
    bool Wide() const { return wide_; }
    std::uint64_t Read(const std::uint8_t* at, std::size_t bytes) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::size_t k = bigEndian_ ? i : bytes - 1 - i;
            value = value << 8 | at[k];
        }
        return value;
    }
    // An address or offset field: 4 bytes in a 32-bit file, 8 in a 64-bit one.
    std::uint64_t Word(const std::uint8_t* at) const { return Read(at, wide_ ? 8 : 4); }

private:
    bool wide_;
    bool bigEndian_;
};

struct TProgramHeader {
    std::uint32_t Type;
    std::uint64_t Offset;
    std::uint64_t PhysicalAddress;
    std::uint64_t FileSize;
    std::uint64_t MemorySize;
};

TProgramHeader DecodeProgramHeader(const TElfFields& f, const std::uint8_t* at) {
    if (f.Wide()) {
        return {static_cast<std::uint32_t>(f.Read(at, 4)), f.Read(at + 8, 8), f.Read(at + 24, 8),
                f.Read(at + 32, 8), f.Read(at + 40, 8)};
    }
    return {static_cast<std::uint32_t>(f.Read(at, 4)), f.Read(at + 4, 4), f.Read(at + 12, 4),
            f.Read(at + 16, 4), f.Read(at + 20, 4)};
}

void ReadExactly(const TImageSource& source, std::uint64_t offset, std::uint8_t* buffer,
                 std::size_t count) {
    if (offset > source.Size() || source.Size() - offset < count ||
        source.ReadAt(offset, buffer, count) != count) {
        throw ESumError(msg::kElfTruncated);
    }
}

}  // namespace

bool IsElfMagic(std::string_view start) {
    return start.starts_with(
        "\x7F"
        "ELF");
}

void ParseElf(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor) {
    std::uint8_t header[64];
    if (source.Size() < 4 || source.ReadAt(0, header, 4) != 4 ||
        !IsElfMagic(std::string_view(reinterpret_cast<const char*>(header), 4))) {
        throw ESumError(msg::kNotElf);
    }
    ReadExactly(source, 0, header, 16);
    if ((header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2)) {
        throw ESumError(msg::kElfInconsistent);
    }
    const TElfFields f(header[4] == 2, header[5] == 2);
    ReadExactly(source, 0, header, f.Wide() ? 64 : 52);
    const std::uint64_t tableOffset = f.Word(header + (f.Wide() ? 32 : 28));
    const std::uint64_t sectionOffset = f.Word(header + (f.Wide() ? 40 : 32));
    const std::size_t names = f.Wide() ? 54 : 42;  // e_phentsize, then e_phnum
    const auto entrySize = static_cast<std::size_t>(f.Read(header + names, 2));
    std::uint64_t count = f.Read(header + names + 2, 2);
    if (count == kManyHeaders) {
        // sh_info of the first section header holds the real count.
        std::uint8_t section[64];
        ReadExactly(source, sectionOffset, section, f.Wide() ? 64 : 40);
        count = f.Read(section + (f.Wide() ? 44 : 28), 4);
    }
    if (count == 0 || tableOffset == 0) {
        throw ESumError(msg::kElfNoProgramHeaders);
    }
    if (entrySize < (f.Wide() ? 56u : 32u)) {
        throw ESumError(msg::kElfInconsistent);
    }
    if (count > source.Size() / entrySize) {
        throw ESumError(msg::kElfTruncated);
    }
    std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * entrySize);
    ReadExactly(source, tableOffset, table.data(), table.size());

    // Every header is judged before any bytes are read, so that a broken file
    // fails at once, and the progress counts the bytes that will be read.
    std::vector<TProgramHeader> loads;
    std::vector<std::uint64_t> numbers;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const TProgramHeader h = DecodeProgramHeader(f, table.data() + i * entrySize);
        if (h.Type != kLoad || h.FileSize == 0) {
            continue;
        }
        if (h.FileSize > h.MemorySize) {
            throw ESumError(msg::kElfInconsistent);
        }
        if (h.Offset > source.Size() || source.Size() - h.Offset < h.FileSize) {
            throw ESumError(msg::kElfTruncated);
        }
        if (h.PhysicalAddress > 0xFFFFFFFFu || h.FileSize - 1 > 0xFFFFFFFFu - h.PhysicalAddress) {
            throw ESumError(msg::kElfAddressTooHigh);
        }
        total += h.FileSize;
        if (total > kMaxImageBytes) {
            throw ESumError(msg::kImageTooLarge);
        }
        loads.push_back(h);
        numbers.push_back(i + 1);
    }
    if (monitor != nullptr) {
        monitor->Begin(total);
    }
    std::vector<std::uint8_t> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(total, kSegmentBlock)));
    for (std::size_t k = 0; k < loads.size(); ++k) {
        const TProgramHeader& h = loads[k];
        for (std::uint64_t done = 0; done < h.FileSize;) {
            if (monitor != nullptr && monitor->Cancelled()) {
                throw ESumCancelled();
            }
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(h.FileSize - done, block.size()));
            ReadExactly(source, h.Offset + done, block.data(), n);
            sink.Data(static_cast<std::uint32_t>(h.PhysicalAddress + done), block.data(), n,
                      numbers[k]);
            done += n;
            if (monitor != nullptr) {
                monitor->Advance(n);
            }
        }
    }
}

}  // namespace kestrum
