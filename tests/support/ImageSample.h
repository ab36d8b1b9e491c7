// One small Intel HEX image that the core, window and command line tests all
// read, so that their figures can be compared.
#pragma once

namespace kestrum::test {

// 01 02 at 7FFFFFFE, 03 at 80000000 and 04 at 80000004: a range across the
// 32-bit sign boundary, with gaps.
inline constexpr char kHexAcross80000000[] =
    ":020000047FFF7C\n:02FFFE000102FE\n:0200000480007A\n:0100000003FC\n:0100040004F7\n"
    ":00000001FF\n";

}  // namespace kestrum::test
