// Where the data of an ELF file lie, judged from its headers alone: what a
// device programmer loads from an executable, as objcopy turns it into HEX.
//
// The data are the allocated sections that have file contents (SHF_ALLOC, not
// SHT_NOBITS, size above 0), each at its load address: the physical address of
// the PT_LOAD segment that holds it plus the section's place in that segment
// (p_paddr + sh_addr - p_vaddr); a section that no segment holds is loaded at
// its own address, as objcopy does. So alignment padding between sections and
// the ELF headers that a segment may start with are no data. A file without
// section headers gives the file bytes of its PT_LOAD segments instead.
//
// A piece that lies wholly above FFFFFFFF (a 64-bit target's segment outside
// the 32-bit address space) is left out, and named, so that the rest sums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ImageSource.h"

namespace kestrum {

struct TElfPiece {
    std::string Name;           // the section's name; "" for a program header
    std::uint64_t Number = 0;   // the section's index, or the program header's from 1
    std::uint64_t Offset = 0;   // of its bytes in the file
    std::uint64_t Address = 0;  // its load address
    std::uint64_t Size = 0;     // its bytes, at least 1
};

struct TElfLayout {
    bool BySections = false;  // false: by program headers
    // In the order of their headers. Loaded pieces end at or below FFFFFFFF;
    // their bytes lie inside the file.
    std::vector<TElfPiece> Loaded;
    std::vector<TElfPiece> LeftOut;  // wholly above FFFFFFFF
    std::uint64_t LoadedBytes = 0;
};

// Reads and judges the headers; throws ESumError with the user's text for a
// file that is no ELF executable, is cut short, contradicts itself, holds a
// piece that runs across FFFFFFFF, or more than an image may hold.
TElfLayout ReadElfLayout(const TImageSource& source);

// How the user's texts name a piece: ".text" for a section (its index when it
// has no name), "プログラムヘッダー 2" for a segment.
std::string ElfPieceName(const TElfLayout& layout, const TElfPiece& piece);

}  // namespace kestrum
