// The value of one hexadecimal digit, shared by the address fields and the
// firmware records' decoder.
#pragma once

namespace kestrum {

// 0..15 for 0-9, A-F and a-f; -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The upper-case digit of a value from 0 to 15.
constexpr char HexDigitChar(int value) {
    return "0123456789ABCDEF"[value & 0xF];
}

}  // namespace kestrum
