// The digit pairs decoded many at a time against one at a time: every pair of
// characters at each place of a step and of the last, shorter one, records
// of every length in either case, one character that is no digit anywhere,
// and the text giving way to its own bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/HexDigit.h"
#include "engine/HexPairs.h"

namespace kestrum {
namespace {

struct TDecoded {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    unsigned sum = 0;  // modulo 256
    bool operator==(const TDecoded&) const = default;
};

TDecoded OneByOne(const std::string& digits) {
    TDecoded d{true, {}, 0};
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        d.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
        d.sum = (d.sum + d.bytes.back()) & 0xFF;
    }
    return d;
}

// Both ways of decoding many at a time; what lies past the digits is no
// digit, to be read by the record's way and never judged.
std::vector<TDecoded> ManyAtATime(const std::string& digits) {
    const std::size_t pairs = digits.size() / 2;
    std::vector<TDecoded> results;
    std::string text = digits + std::string(RecordPairsReach(pairs), 'x');
    std::vector<std::uint8_t> out(RecordPairsRoom(pairs) + 1);
    for (int way = 0; way < 3; ++way) {
        TDecoded d;
        d.sum = 7;  // added to, not replaced
        std::uint8_t* to = out.data();
        if (way == 0) {
            d.ok = DecodeRecordPairs(text.data(), pairs, to, d.sum);
        } else if (way == 1) {
            d.ok = DecodePairsTo(text.data(), pairs, to, d.sum);
        } else {
            to = reinterpret_cast<std::uint8_t*>(text.data());  // in place of the text
            d.ok = DecodePairsTo(text.data(), pairs, to, d.sum);
        }
        d.sum = (d.sum - 7) & 0xFF;
        if (d.ok) {
            d.bytes.assign(to, to + pairs);
        } else {
            d = {};
        }
        results.push_back(d);
        text = digits + std::string(RecordPairsReach(pairs), 'x');
    }
    return results;
}

std::string RandomDigits(std::mt19937& random, std::size_t pairs) {
    static constexpr char kDigits[] = "0123456789ABCDEFabcdef";
    std::string digits;
    for (std::size_t i = 0; i < 2 * pairs; ++i) {
        digits += kDigits[random() % 22];
    }
    return digits;
}

TEST(HexPairsTest, EveryPairOfCharactersInEveryPlaceOfAStep) {
    std::mt19937 random(3);
    // 21 pairs: a whole step of 16 and a last one of 5; 12: a last one of 12.
    for (const std::size_t pairs : {std::size_t{21}, std::size_t{12}}) {
        const std::string sound = RandomDigits(random, pairs);
        for (const std::size_t place : {std::size_t{0}, std::size_t{7}, std::size_t{8},
                                        std::size_t{11}, std::size_t{15}, std::size_t{20}}) {
            if (place >= pairs) {
                continue;
            }
            for (int c = 0; c < 0x10000; ++c) {
                std::string digits = sound;
                digits[2 * place] = static_cast<char>(c >> 8);
                digits[2 * place + 1] = static_cast<char>(c & 0xFF);
                const TDecoded expected = OneByOne(digits);
                for (const TDecoded& got : ManyAtATime(digits)) {
                    ASSERT_EQ(got, expected) << pairs << " pairs, place " << place << ", char "
                                             << (c >> 8) << " " << (c & 0xFF);
                }
            }
        }
    }
}

TEST(HexPairsTest, RecordsOfEveryLengthWithOneCharacterThatIsNoDigit) {
    std::mt19937 random(4);
    for (std::size_t pairs = 1; pairs <= 256; ++pairs) {
        for (int trial = 0; trial < 4; ++trial) {
            std::string digits = RandomDigits(random, pairs);
            if (trial > 0) {
                digits[random() % digits.size()] = "g:\n\x80 /@`G"[random() % 9];
            }
            const TDecoded expected = OneByOne(digits);
            EXPECT_EQ(expected.ok, trial == 0);
            for (const TDecoded& got : ManyAtATime(digits)) {
                ASSERT_EQ(got, expected) << pairs << " pairs, trial " << trial;
            }
        }
    }
}

}  // namespace
}  // namespace kestrum
