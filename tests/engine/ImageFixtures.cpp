#include "tests/engine/ImageFixtures.h"

#include <cstdio>

namespace kestrum::test {

namespace {

std::string HexBytes(const TBytes& bytes) {
    std::string text;
    char pair[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

void Put(TBytes& out, std::size_t at, std::uint64_t value, std::size_t bytes, bool bigEndian) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t k = bigEndian ? bytes - 1 - i : i;
        out[at + k] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

std::string HexRecord(std::uint8_t type, std::uint16_t offset, const TBytes& data) {
    TBytes record = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                     static_cast<std::uint8_t>(offset), type};
    record.insert(record.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t b : record) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    record.push_back(static_cast<std::uint8_t>(0x100 - sum));
    // Appended, not "x" + string: GCC 12 warns wrongly (-Wrestrict) about that.
    std::string line = ":";
    line += HexBytes(record);
    return line;
}

std::string SRecordLine(int type, std::uint32_t address, const TBytes& data) {
    static constexpr int kAddressBytes[10] = {2, 2, 3, 4, 2, 2, 3, 4, 3, 2};
    const int addressBytes = kAddressBytes[type];
    TBytes record = {static_cast<std::uint8_t>(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i) {
        record.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    }
    record.insert(record.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t b : record) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    record.push_back(static_cast<std::uint8_t>(0xFF - sum));
    std::string line = "S";
    line += std::to_string(type);
    line += HexBytes(record);
    return line;
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TBytes ElfFile(bool wide, bool bigEndian, const std::vector<TElfSegment>& segments,
               const std::vector<TElfSection>& sections) {
    const std::size_t headerSize = wide ? 64 : 52;
    const std::size_t entrySize = wide ? 56 : 32;
    std::size_t dataAt = headerSize + entrySize * segments.size();
    TBytes file(dataAt, 0);
    file[0] = 0x7F;
    file[1] = 'E';
    file[2] = 'L';
    file[3] = 'F';
    file[4] = wide ? 2 : 1;
    file[5] = bigEndian ? 2 : 1;
    file[6] = 1;
    Put(file, 16, 2, 2, bigEndian);  // ET_EXEC
    Put(file, 20, 1, 4, bigEndian);
    const std::size_t word = wide ? 8 : 4;
    Put(file, wide ? 32 : 28, headerSize, word, bigEndian);  // e_phoff
    Put(file, wide ? 52 : 40, headerSize, 2, bigEndian);     // e_ehsize
    Put(file, wide ? 54 : 42, entrySize, 2, bigEndian);
    Put(file, wide ? 56 : 44, segments.size(), 2, bigEndian);
    std::vector<std::size_t> segmentAt;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TElfSegment& s = segments[i];
        segmentAt.push_back(dataAt);
        const std::size_t at = headerSize + i * entrySize;
        Put(file, at, s.Type, 4, bigEndian);
        if (wide) {
            Put(file, at + 8, dataAt, 8, bigEndian);
            Put(file, at + 16, s.VirtualAddress, 8, bigEndian);
            Put(file, at + 24, s.PhysicalAddress, 8, bigEndian);
            Put(file, at + 32, s.Bytes.size(), 8, bigEndian);
            Put(file, at + 40, s.Bytes.size() + s.ExtraMemory, 8, bigEndian);
        } else {
            Put(file, at + 4, dataAt, 4, bigEndian);
            Put(file, at + 8, s.VirtualAddress, 4, bigEndian);
            Put(file, at + 12, s.PhysicalAddress, 4, bigEndian);
            Put(file, at + 16, s.Bytes.size(), 4, bigEndian);
            Put(file, at + 20, s.Bytes.size() + s.ExtraMemory, 4, bigEndian);
        }
        file.insert(file.end(), s.Bytes.begin(), s.Bytes.end());
        dataAt += s.Bytes.size();
    }
    if (sections.empty()) {
        return file;
    }
    // The names: "" for the null section, then each section's, then ".shstrtab".
    std::string names(1, '\0');
    std::vector<std::size_t> nameAt;
    for (const TElfSection& section : sections) {
        nameAt.push_back(names.size());
        names += section.Name + '\0';
    }
    nameAt.push_back(names.size());
    names += ".shstrtab";
    names += '\0';
    const std::size_t namesAt = file.size();
    file.insert(file.end(), names.begin(), names.end());

    const std::size_t sectionEntry = wide ? 64 : 40;
    const std::size_t count = sections.size() + 2;
    const std::size_t tableAt = file.size();
    file.resize(tableAt + count * sectionEntry, 0);
    Put(file, wide ? 40 : 32, tableAt, word, bigEndian);  // e_shoff
    Put(file, wide ? 58 : 46, sectionEntry, 2, bigEndian);
    Put(file, wide ? 60 : 48, count, 2, bigEndian);
    Put(file, wide ? 62 : 50, count - 1, 2, bigEndian);  // e_shstrndx
    const auto putSection = [&](std::size_t index, std::size_t name, std::uint32_t type,
                                std::uint64_t flags, std::uint64_t address, std::uint64_t offset,
                                std::uint64_t size) {
        const std::size_t at = tableAt + index * sectionEntry;
        Put(file, at, name, 4, bigEndian);
        Put(file, at + 4, type, 4, bigEndian);
        Put(file, at + 8, flags, word, bigEndian);
        Put(file, at + 8 + word, address, word, bigEndian);
        Put(file, at + 8 + 2 * word, offset, word, bigEndian);
        Put(file, at + 8 + 3 * word, size, word, bigEndian);
    };
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const TElfSection& s = sections[i];
        putSection(i + 1, nameAt[i], s.Type, s.Flags, s.Address, segmentAt.at(s.Segment) + s.Start,
                   s.Size);
    }
    putSection(count - 1, nameAt.back(), 3, 0, 0, namesAt, names.size());  // SHT_STRTAB
    return file;
}

}  // namespace kestrum::test
