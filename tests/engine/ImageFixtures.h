// Small firmware files made in the test: records with their checksums worked
// out, and ELF files with chosen program headers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kestrum::test {

using TBytes = std::vector<std::uint8_t>;

// One Intel HEX record line (no line end): ":" count offset type data checksum.
std::string HexRecord(std::uint8_t type, std::uint16_t offset, const TBytes& data);
// One S-record line: "S" type count address data checksum, with the address
// in as many bytes as the type has.
std::string SRecordLine(int type, std::uint32_t address, const TBytes& data);
// The lines joined, each ended by LF.
std::string Lines(std::initializer_list<std::string> lines);

struct TElfSegment {
    std::uint32_t Type = 1;  // PT_LOAD
    std::uint64_t PhysicalAddress = 0;
    std::uint64_t VirtualAddress = 0;
    TBytes Bytes;                   // its file bytes
    std::uint64_t ExtraMemory = 0;  // p_memsz - p_filesz
};

// A section, placed in the file bytes of one of the segments.
struct TElfSection {
    std::string Name;
    std::uint32_t Type = 1;   // SHT_PROGBITS; 8 is SHT_NOBITS
    std::uint64_t Flags = 2;  // SHF_ALLOC
    std::uint64_t Address = 0;
    std::size_t Segment = 0;  // in whose bytes it lies
    std::uint64_t Start = 0;  // its offset in them
    std::uint64_t Size = 0;
};

// An executable of that class and byte order with one program header per
// segment, each segment's bytes placed after the table. With sections, the
// section header table (a null section first, the names' section last) and
// the names follow the segments' bytes.
TBytes ElfFile(bool wide, bool bigEndian, const std::vector<TElfSegment>& segments,
               const std::vector<TElfSection>& sections = {});

inline TBytes BytesOf(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

}  // namespace kestrum::test
