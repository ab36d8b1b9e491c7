// ELF: the headers are read and judged first (ReadElfLayout), so that a broken
// file fails at once and the progress counts the bytes that will be read; then
// the bytes of each loaded piece, in blocks.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/ElfLayout.h"
#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/MemoryImage.h"
#include "engine/Messages.h"
#include "engine/SumMonitor.h"

namespace kestrum {

namespace {

constexpr std::uint32_t kLoad = 1;              // PT_LOAD
constexpr std::uint32_t kNoBits = 8;            // SHT_NOBITS
constexpr std::uint64_t kAllocated = 2;         // SHF_ALLOC
constexpr std::uint64_t kManyHeaders = 0xFFFF;  // PN_XNUM, SHN_XINDEX: the value is in section 0
// The highest address a loaded piece may reach.
constexpr std::uint64_t kTop = 0xFFFFFFFF;
constexpr std::size_t kPieceBlock = std::size_t{1} << 20;
constexpr std::size_t kLongestName = 200;  // of a section, as shown

// Fields of either class and byte order, read from a buffer that is known to
// be long enough.
class TElfFields {
public:
    TElfFields(bool wide, bool bigEndian) : wide_(wide), bigEndian_(bigEndian) {}
    bool Wide() const { return wide_; }
    std::uint64_t Read(const std::uint8_t* at, std::size_t bytes) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // The most significant byte is taken first in either order: the little-endian bytes 34
            // 12 are read from k = 1 down and give 1234 in hexadecimal.
            const std::size_t k = bigEndian_ ? i : bytes - 1 - i;
            value = value << 8 | at[k];
        }
        return value;
    }
    // An address, offset or size field: 4 bytes in a 32-bit file, 8 in a 64-bit one.
    std::uint64_t Word(const std::uint8_t* at) const { return Read(at, wide_ ? 8 : 4); }
    std::size_t WordBytes() const { return wide_ ? 8 : 4; }

private:
    bool wide_;
    bool bigEndian_;
};

struct TProgramHeader {
    std::uint32_t Type;
    std::uint64_t Offset;
    std::uint64_t VirtualAddress;
    std::uint64_t PhysicalAddress;
    std::uint64_t FileSize;
    std::uint64_t MemorySize;
};

// The two classes differ in more than field width: a 64-bit entry has p_flags right after p_type,
// so its offset field starts at 8 rather than 4. The caller must have checked that the entry is at
// least 56 or 32 bytes long.
TProgramHeader DecodeProgramHeader(const TElfFields& f, const std::uint8_t* at) {
    if (f.Wide()) {
        return {static_cast<std::uint32_t>(f.Read(at, 4)),
                f.Read(at + 8, 8),
                f.Read(at + 16, 8),
                f.Read(at + 24, 8),
                f.Read(at + 32, 8),
                f.Read(at + 40, 8)};
    }
    return {static_cast<std::uint32_t>(f.Read(at, 4)),
            f.Read(at + 4, 4),
            f.Read(at + 8, 4),
            f.Read(at + 12, 4),
            f.Read(at + 16, 4),
            f.Read(at + 20, 4)};
}

struct TSectionHeader {
    std::uint32_t Name;  // offset in the names' section
    std::uint32_t Type;
    std::uint64_t Flags;
    std::uint64_t Address;
    std::uint64_t Offset;
    std::uint64_t Size;
    std::uint32_t Link;
};

// Both classes keep the same field order, so one formula serves them: after two 4-byte fields come
// four words, which puts sh_link at 24 in a 32-bit file and at 40 in a 64-bit one.
TSectionHeader DecodeSectionHeader(const TElfFields& f, const std::uint8_t* at) {
    const std::size_t w = f.WordBytes();
    return {static_cast<std::uint32_t>(f.Read(at, 4)),
            static_cast<std::uint32_t>(f.Read(at + 4, 4)),
            f.Word(at + 8),
            f.Word(at + 8 + w),
            f.Word(at + 8 + 2 * w),
            f.Word(at + 8 + 3 * w),
            static_cast<std::uint32_t>(f.Read(at + 8 + 4 * w, 4))};
}

void ReadExactly(const TImageSource& source, std::uint64_t offset, std::uint8_t* buffer,
                 std::size_t count) {
    // The offset is compared first so that the subtraction cannot wrap. A read that returns fewer
    // bytes than asked is reported as a truncated file too.
    if (offset > source.Size() || source.Size() - offset < count ||
        source.ReadAt(offset, buffer, count) != count) {
        throw ESumError(msg::kElfTruncated);
    }
}

bool InsideFile(const TImageSource& source, std::uint64_t offset, std::uint64_t size) {
    // Written as a subtraction because offset + size could wrap for values taken from the headers.
    // An empty range exactly at the end counts as inside.
    return offset <= source.Size() && source.Size() - offset >= size;
}

// A table of count entries of entrySize bytes at offset, read whole.
std::vector<std::uint8_t> ReadTable(const TImageSource& source, std::uint64_t offset,
                                    std::uint64_t count, std::size_t entrySize) {
    // Dividing avoids a product that could overflow, and it keeps the allocation no larger than
    // the file. entrySize must not be 0; ReadElfLayout checks the minimum entry size before each
    // call.
    if (count > source.Size() / entrySize) {
        throw ESumError(msg::kElfTruncated);
    }
    std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * entrySize);
    ReadExactly(source, offset, table.data(), table.size());
    return table;
}

// A section's name from the names' section, printable ASCII only (a name is
// shown, and the file may hold anything there); "" when it cannot be had.
std::string SectionName(const TImageSource& source, const TSectionHeader* names,
                        std::uint32_t offset) {
    // A name is only for display, so a bad offset or names' section gives "" instead of rejecting
    // the file.
    if (names == nullptr || names->Type == kNoBits || offset >= names->Size ||
        !InsideFile(source, names->Offset, names->Size)) {
        return "";
    }
    std::uint8_t bytes[kLongestName];
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(names->Size - offset, kLongestName));
    // A short read is accepted here, and the loop below uses only the bytes that arrived. A name
    // without its zero byte ends at kLongestName or at the end of the section.
    const std::size_t got = source.ReadAt(names->Offset + offset, bytes, n);
    std::string name;
    for (std::size_t i = 0; i < got && bytes[i] != 0; ++i) {
        // A blank is replaced as well, since the lower bound is above 20 hexadecimal.
        name += bytes[i] > 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?';
    }
    return name;
}

// Files an address range: loaded when it ends at or below FFFFFFFF, left out
// when it starts above; one across FFFFFFFF cannot be loaded nor be dropped.
void File(TElfLayout& layout, TElfPiece piece) {
    // Size must be at least 1, because Size - 1 is used below to get the last address; the callers
    // skip empty entries.
    if (piece.Address > kTop) {
        // The last address would pass the end of 64 bits. Refusing it here lets ParseElf add Size
        // - 1 to the address later without wrapping.
        if (piece.Size - 1 > ~std::uint64_t{0} - piece.Address) {
            throw ESumError(msg::kElfInconsistent);
        }
        layout.LeftOut.push_back(std::move(piece));
        return;
    }
    // At FFFFFFF0 a piece of 16 bytes ends exactly at FFFFFFFF and is taken, while one of 17 bytes
    // is refused.
    if (piece.Size - 1 > kTop - piece.Address) {
        throw ESumError(msg::kElfAddressTooHigh);
    }
    layout.LoadedBytes += piece.Size;
    // Tested after each piece, so the sum is stopped long before it could wrap. Pieces left out
    // above do not count towards the limit.
    if (layout.LoadedBytes > kMaxImageBytes) {
        throw ESumError(msg::kImageTooLarge);
    }
    layout.Loaded.push_back(std::move(piece));
}

// The segment that holds a section: its file bytes and its addresses both
// lie inside the segment's.
const TProgramHeader* Holder(const std::vector<TProgramHeader>& loads, const TSectionHeader& s) {
    // The first segment that fits wins, so header order decides when several do.
    for (const TProgramHeader& p : loads) {
        // Each part relies on the one before: the start is known to be in the segment before it is
        // subtracted, and the distance is known to fit before it is taken from the size.
        const bool inFile = s.Offset >= p.Offset && s.Offset - p.Offset <= p.FileSize &&
                            s.Size <= p.FileSize - (s.Offset - p.Offset);
        // Compared with the virtual address, since that is what a section header holds; the
        // physical one is worked out by the caller.
        const bool inMemory = s.Address >= p.VirtualAddress &&
                              s.Address - p.VirtualAddress <= p.MemorySize &&
                              s.Size <= p.MemorySize - (s.Address - p.VirtualAddress);
        if (inFile && inMemory) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

bool IsElfMagic(std::string_view start) {
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x escape.
    return start.starts_with(
        "\x7F"
        "ELF");
}

TElfLayout ReadElfLayout(const TImageSource& source) {
    std::uint8_t header[64];
    // A file too short for the magic is reported as no ELF file, not as a truncated one.
    if (source.Size() < 4 || source.ReadAt(0, header, 4) != 4 ||
        !IsElfMagic(std::string_view(reinterpret_cast<const char*>(header), 4))) {
        throw ESumError(msg::kNotElf);
    }
    ReadExactly(source, 0, header, 16);
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, 1 for
    // little-endian and 2 for big-endian. Both must be known before any wider field can be read.
    if ((header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2)) {
        throw ESumError(msg::kElfInconsistent);
    }
    const TElfFields f(header[4] == 2, header[5] == 2);
    // The full header is 64 or 52 bytes depending on the class, so it can be read only now.
    ReadExactly(source, 0, header, f.Wide() ? 64 : 52);
    const std::uint64_t programOffset = f.Word(header + (f.Wide() ? 32 : 28));
    const std::uint64_t sectionOffset = f.Word(header + (f.Wide() ? 40 : 32));
    const std::size_t counts = f.Wide() ? 54 : 42;  // e_phentsize, e_phnum, e_shentsize, ...
    const auto programEntry = static_cast<std::size_t>(f.Read(header + counts, 2));
    std::uint64_t programCount = f.Read(header + counts + 2, 2);
    const auto sectionEntry = static_cast<std::size_t>(f.Read(header + counts + 4, 2));
    std::uint64_t sectionCount = f.Read(header + counts + 6, 2);
    std::uint64_t namesIndex = f.Read(header + counts + 8, 2);

    const std::size_t minSectionEntry = f.Wide() ? 64 : 40;
    if (sectionOffset != 0 &&
        (sectionCount == 0 || programCount == kManyHeaders || namesIndex == kManyHeaders)) {
        // Section 0 holds what does not fit the file header: sh_size the
        // section count, sh_link the names' index, sh_info the program
        // header count.
        if (sectionEntry < minSectionEntry) {
            throw ESumError(msg::kElfInconsistent);
        }
        std::uint8_t first[64];
        ReadExactly(source, sectionOffset, first, minSectionEntry);
        const TSectionHeader zero = DecodeSectionHeader(f, first);
        // Each value is replaced only if its own field in the file header gave way to section 0.
        // The section count may still be 0 afterwards, and then the segments are used below.
        if (sectionCount == 0) {
            sectionCount = zero.Size;
        }
        if (namesIndex == kManyHeaders) {
            namesIndex = zero.Link;
        }
        if (programCount == kManyHeaders) {
            // sh_info directly follows sh_link, at 28 in a 32-bit file and 44 in a 64-bit one.
            // TSectionHeader does not carry it, so it is read from the raw bytes.
            programCount = f.Read(first + 8 + 4 * f.WordBytes() + 4, 4);
        }
    } else if (programCount == kManyHeaders) {
        throw ESumError(msg::kElfInconsistent);
    }
    if (programCount == 0 || programOffset == 0) {
        throw ESumError(msg::kElfNoProgramHeaders);
    }
    // The stated entry size may be larger than needed and is used as the step through the table,
    // but a smaller one would make the decoder read into the next entry or past the table.
    if (programEntry < (f.Wide() ? 56u : 32u)) {
        throw ESumError(msg::kElfInconsistent);
    }
    const std::vector<std::uint8_t> programs =
        ReadTable(source, programOffset, programCount, programEntry);

    TElfLayout layout;
    std::vector<TProgramHeader> loads;
    std::vector<std::uint64_t> loadNumbers;
    for (std::uint64_t i = 0; i < programCount; ++i) {
        const TProgramHeader h = DecodeProgramHeader(f, programs.data() + i * programEntry);
        // Segments without file bytes, such as those that only reserve memory, give no data and
        // can hold no section that has some.
        if (h.Type != kLoad || h.FileSize == 0) {
            continue;
        }
        if (h.FileSize > h.MemorySize) {
            throw ESumError(msg::kElfInconsistent);
        }
        if (!InsideFile(source, h.Offset, h.FileSize)) {
            throw ESumError(msg::kElfTruncated);
        }
        loads.push_back(h);
        // Counts every program header from 1, including the skipped ones, so the number matches
        // the header's place in the file.
        loadNumbers.push_back(i + 1);
    }

    // Without sections each segment is one piece at its physical address, taking FileSize and not
    // MemorySize, as the remainder has no bytes in the file.
    if (sectionOffset == 0 || sectionCount == 0) {
        for (std::size_t k = 0; k < loads.size(); ++k) {
            const TProgramHeader& h = loads[k];
            File(layout, {"", loadNumbers[k], h.Offset, h.PhysicalAddress, h.FileSize});
        }
        return layout;
    }

    layout.BySections = true;
    // Tested again because the check above runs only when section 0 had to be consulted.
    if (sectionEntry < minSectionEntry) {
        throw ESumError(msg::kElfInconsistent);
    }
    const std::vector<std::uint8_t> table =
        ReadTable(source, sectionOffset, sectionCount, sectionEntry);
    const auto section = [&](std::uint64_t i) {
        return DecodeSectionHeader(f, table.data() + i * sectionEntry);
    };
    std::optional<TSectionHeader> names;
    // An index of 0 or beyond the table leaves names unset; the pieces then go by their numbers.
    if (namesIndex != 0 && namesIndex < sectionCount) {
        names = section(namesIndex);
    }
    // Entry 0 is reserved and describes no section.
    for (std::uint64_t i = 1; i < sectionCount; ++i) {
        const TSectionHeader s = section(i);
        // This comes before the check against the file size, since a SHT_NOBITS section may state
        // a size that the file does not contain.
        if ((s.Flags & kAllocated) == 0 || s.Type == kNoBits || s.Size == 0) {
            continue;
        }
        if (!InsideFile(source, s.Offset, s.Size)) {
            throw ESumError(msg::kElfTruncated);
        }
        std::uint64_t address = s.Address;
        // For a section at 20000010 in a segment with virtual address 20000000 and physical
        // address 08004000, the place is 10 and the load address 08004010. Without a holder the
        // section's own address stays.
        if (const TProgramHeader* p = Holder(loads, s)) {
            // Its place in the segment is below p_memsz; the sum may still
            // wrap in a crafted file, which no load address can be.
            const std::uint64_t place = s.Address - p->VirtualAddress;
            if (place > ~std::uint64_t{0} - p->PhysicalAddress) {
                throw ESumError(msg::kElfInconsistent);
            }
            address = p->PhysicalAddress + place;
        }
        File(layout, {SectionName(source, names ? &*names : nullptr, s.Name), i, s.Offset, address,
                      s.Size});
    }
    return layout;
}

std::string ElfPieceName(const TElfLayout& layout, const TElfPiece& piece) {
    if (!layout.BySections) {
        return Text(TextId::kElfProgramHeader, {std::to_string(piece.Number)});
    }
    if (!piece.Name.empty()) {
        return piece.Name;
    }
    // Appended, not "[" + string: GCC 12 warns wrongly (-Wrestrict) about that.
    std::string name = "[";
    name += std::to_string(piece.Number);
    name += "]";
    return name;
}

// The two numbers are places in Loaded counted from 1, as ParseElf passes them to the sink, not
// section or header numbers. The layout is read again from the source, so it must be the same
// file; a number outside the list, 0 included, makes at() throw.
std::string ElfPiecesOverlapText(const TImageSource& source, std::uint64_t first,
                                 std::uint64_t second) {
    const TElfLayout layout = ReadElfLayout(source);
    const TElfPiece& one = layout.Loaded.at(first - 1);
    const TElfPiece& other = layout.Loaded.at(second - 1);
    if (!layout.BySections) {
        return msg::ElfOverlapText(one.Number, other.Number);
    }
    return msg::ElfSectionOverlapText(ElfPieceName(layout, one), ElfPieceName(layout, other));
}

void ParseElf(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor) {
    const TElfLayout layout = ReadElfLayout(source);
    // The pieces left out are reported before any data, so the sink gets these notes even if a
    // later read fails.
    for (const TElfPiece& piece : layout.LeftOut) {
        sink.Note({TImageNote::EKind::LeftOut, ElfPieceName(layout, piece), piece.Address,
                   piece.Address + (piece.Size - 1), 0});
    }
    if (monitor != nullptr) {
        monitor->Begin(layout.LoadedBytes);
    }
    // One buffer serves all pieces, at most 1 MiB. It is empty only when nothing is loaded, and
    // then the loop below does not run; otherwise n is at least 1 and each pass makes progress.
    std::vector<std::uint8_t> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(layout.LoadedBytes, kPieceBlock)));
    for (std::size_t k = 0; k < layout.Loaded.size(); ++k) {
        const TElfPiece& piece = layout.Loaded[k];
        for (std::uint64_t done = 0; done < piece.Size;) {
            // Checked before each block, so a cancelled run stops without reading another one.
            if (monitor != nullptr && monitor->Cancelled()) {
                throw ESumCancelled();
            }
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(piece.Size - done, block.size()));
            ReadExactly(source, piece.Offset + done, block.data(), n);
            // The sink's line is the piece's place in the list, from 1.
            sink.Data(static_cast<std::uint32_t>(piece.Address + done), block.data(), n, k + 1);
            done += n;
            if (monitor != nullptr) {
                monitor->Advance(n);
            }
        }
    }
}

}  // namespace kestrum
