#include "engine/Crc.h"

#include <algorithm>

#if KESTRUM_PCLMUL_VERSION && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace kestrum {

namespace {

#if KESTRUM_PCLMUL_VERSION
// The fold needs the carry-less multiplication and the byte shuffle (SSSE3).
bool ProcessorHasPclmul() {
#if defined(_MSC_VER) && !defined(__clang__)
    int info[4];
    __cpuid(info, 1);
    return (info[2] & (1 << 1)) != 0 && (info[2] & (1 << 9)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
#endif
}
#endif

#if KESTRUM_VPCLMUL_VERSION
// The wide fold needs AVX-512 (with its byte shuffle) and the carry-less
// multiplication of its vectors; the compiler's check asks the operating
// system too.
bool ProcessorHasVpclmul() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("vpclmulqdq") && ProcessorHasPclmul();
}
#endif

std::vector<TCrcVersion> DetectVersions() {
    std::vector<TCrcVersion> versions;
#if KESTRUM_VPCLMUL_VERSION
    if (ProcessorHasVpclmul()) {
        versions.push_back({"vpclmul", detail::AddCrcVpclmul});
    }
#endif
#if KESTRUM_PCLMUL_VERSION
    if (ProcessorHasPclmul()) {
        versions.push_back({"pclmul", detail::AddCrcPclmul});
    }
#endif
    versions.push_back({"table", detail::AddCrcTable});
    return versions;
}

// v times x, modulo x^64 + poly.
std::uint64_t TimesX(std::uint64_t v, std::uint64_t poly) {
    return (v << 1) ^ ((v >> 63) != 0 ? poly : 0);
}

// a times b, modulo x^64 + poly.
std::uint64_t MulMod(std::uint64_t a, std::uint64_t b, std::uint64_t poly) {
    std::uint64_t product = 0;
    for (int bit = 63; bit >= 0; --bit) {
        product = TimesX(product, poly);
        if (((b >> bit) & 1u) != 0) {
            product ^= a;
        }
    }
    return product;
}

// x^n modulo x^64 + poly.
std::uint64_t PowerOfX(std::uint64_t n, std::uint64_t poly) {
    std::uint64_t result = 1;
    std::uint64_t square = 2;  // x^(2^k)
    for (; n != 0; n >>= 1) {
        if ((n & 1u) != 0) {
            result = MulMod(result, square, poly);
        }
        square = MulMod(square, square, poly);
    }
    return result;
}

std::uint64_t ReflectBits(std::uint64_t v, int width) {
    return detail::Reflect64(v) >> (64 - width);
}

std::shared_ptr<const TCrcWays> MakeWays(const TCrcModel& model, std::uint64_t poly) {
    auto ways = std::make_shared<TCrcWays>();
    ways->Reflected = model.RefIn;
    auto& t = ways->Tables;
    for (std::uint64_t b = 0; b < 256; ++b) {
        const std::uint64_t in = ways->Reflected ? ReflectBits(b, 8) : b;
        std::uint64_t v = in << 56;
        for (int bit = 0; bit < 8; ++bit) {
            v = TimesX(v, poly);
        }
        t[0][b] = ways->Reflected ? detail::Reflect64(v) : v;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t b = 0; b < 256; ++b) {
            const std::uint64_t prev = t[k - 1][b];
            t[k][b] =
                ways->Reflected ? (prev >> 8) ^ t[0][prev & 0xFF] : (prev << 8) ^ t[0][prev >> 56];
        }
    }
    // Folding a 128-bit value d bits on multiplies its high-power half by
    // x^(d+64) and its other half by x^d. A product of two reflected values
    // comes out one bit short of the 128-bit place, hence one power fewer.
    for (int m = 1; m <= 16; ++m) {
        const std::uint64_t d = 128u * static_cast<std::uint64_t>(m);
        auto& k = ways->Fold.K[m - 1];
        if (ways->Reflected) {
            k[0] = detail::Reflect64(PowerOfX(d + 63, poly));
            k[1] = detail::Reflect64(PowerOfX(d - 1, poly));
        } else {
            k[0] = PowerOfX(d, poly);
            k[1] = PowerOfX(d + 64, poly);
        }
    }
    return ways;
}

}  // namespace

std::uint64_t detail::Reflect64(std::uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
    v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
    v = ((v >> 8) & 0x00FF00FF00FF00FFu) | ((v & 0x00FF00FF00FF00FFu) << 8);
    v = ((v >> 16) & 0x0000FFFF0000FFFFu) | ((v & 0x0000FFFF0000FFFFu) << 16);
    return (v >> 32) | (v << 32);
}

const std::vector<TCrcVersion>& CrcVersions() {
    static const std::vector<TCrcVersion> versions = DetectVersions();
    return versions;
}

const char* TCrc::Version() {
    return CrcVersions().front().Name;
}

TCrc::TCrc(const TCrcModel& model) : TCrc(model, CrcVersions().front()) {}

TCrc::TCrc(const TCrcModel& model, const TCrcVersion& version)
    : model_(model),
      poly64_((model.Poly & CrcMask(model.Width)) << (64 - model.Width)),
      powers_{},
      ways_(MakeWays(model, poly64_)),
      add_(version.Add) {
    // A shift by a block's length, a power of two, is then one multiplication.
    std::uint64_t power = 2;
    for (std::uint64_t& p : powers_) {
        p = power;
        power = MulMod(power, power, poly64_);
    }
}

std::uint64_t TCrc::Start() const {
    const std::uint64_t init = (model_.Init & CrcMask(model_.Width)) << (64 - model_.Width);
    return ways_->Reflected ? detail::Reflect64(init) : init;
}

std::uint64_t TCrc::Value(std::uint64_t reg) const {
    const int width = model_.Width;
    std::uint64_t value = ways_->Reflected ? reg : reg >> (64 - width);
    if (model_.RefOut != model_.RefIn) {
        value = ReflectBits(value, width);
    }
    return (value ^ model_.XorOut) & CrcMask(width);
}

std::uint64_t TCrc::FromValue(std::uint64_t value) const {
    const int width = model_.Width;
    value = (value ^ model_.XorOut) & CrcMask(width);
    if (model_.RefOut != model_.RefIn) {
        value = ReflectBits(value, width);
    }
    return ways_->Reflected ? value : value << (64 - width);
}

std::uint64_t TCrc::Shift(std::uint64_t reg, std::uint64_t count) const {
    // A reflected register is the plain one read backwards.
    const std::uint64_t plain = ways_->Reflected ? detail::Reflect64(reg) : reg;
    std::uint64_t shifted = plain;
    const std::uint64_t bits = 8 * count;
    for (std::size_t k = 0; k < 64; ++k) {
        if (((bits >> k) & 1u) != 0) {
            shifted = MulMod(shifted, powers_[k], poly64_);
        }
    }
    return ways_->Reflected ? detail::Reflect64(shifted) : shifted;
}

std::uint64_t TCrc::Append(std::uint64_t reg, std::uint64_t piece, std::uint64_t count) const {
    return Shift(reg, count) ^ piece;
}

std::uint64_t TCrc::Combine(std::uint64_t crcA, std::uint64_t crcB, std::uint64_t countB) const {
    // B's register started at Start() instead of at 0: that part of it is
    // Start() shifted by B's length, which A's register takes the place of.
    return Value(Append(FromValue(crcA) ^ Start(), FromValue(crcB), countB));
}

std::uint64_t TCrc::AddFill(std::uint64_t reg, std::uint8_t fill, std::uint64_t count) const {
    constexpr std::size_t kShort = 64;
    if (count <= kShort) {
        std::uint8_t bytes[kShort];
        std::fill_n(bytes, kShort, fill);
        return Add(reg, bytes, static_cast<std::size_t>(count));
    }
    // Doubling: n fill bytes twice are the n bytes shifted by n bytes, and
    // the n bytes again; kept as plain registers with x^(8n) beside them.
    const bool reflected = ways_->Reflected;
    const auto plain = [reflected](std::uint64_t r) {
        return reflected ? detail::Reflect64(r) : r;
    };
    const std::uint64_t one = plain(Add(0, &fill, 1));
    const std::uint64_t x8 = PowerOfX(8, poly64_);
    std::uint64_t piece = 0;
    std::uint64_t power = 1;  // x^(8n), n the bytes in piece
    for (int bit = 63; bit >= 0; --bit) {
        piece = MulMod(piece, power, poly64_) ^ piece;
        power = MulMod(power, power, poly64_);
        if (((count >> bit) & 1u) != 0) {
            piece = MulMod(piece, x8, poly64_) ^ one;
            power = MulMod(power, x8, poly64_);
        }
    }
    return plain(MulMod(plain(reg), power, poly64_) ^ piece);
}

}  // namespace kestrum
