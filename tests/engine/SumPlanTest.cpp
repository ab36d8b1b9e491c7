/*
 * Checks what PlanSum decides before a sum runs: how the file is read, whether the inputs are
 * valid, and which fill byte is used. A callback takes the place of looking into the file; it
 * records that it was asked and with which choice, and returns the format the case wants found.
 * The first test runs a table of cases over one real file, the second a name with no file behind
 * it. Both compare the returned plan with what is expected.
 */
#include "engine/SumPlan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ImageMessages.h"
#include "engine/Messages.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

// The plan's decisions, one case a row: what the file reads as (as the caller
// knows it), the reading chosen, the range and the fill as typed.
TEST(SumPlanTest, DecidesTheReadingValidatesOnceWithItsAddressingAndTakesTheFill) {
    const test::TempDir dir;
    // 16 bytes, so the range 0 to F that most rows use covers the file exactly, as 8 units of 2
    // bytes. The directory has to live until the last case has run, since the plan checks that the
    // file exists.
    const std::string file = dir.Write("data", std::vector<std::uint8_t>(16));
    // The content column is only the callback's answer and the format column the plan's result.
    // They differ where the reading is forced raw, as the callback is not run then.
    struct Case {
        const char* what;
        TImageChoice choice;
        TImageFormat content;  // what the file reads as, when it is asked
        const char* begin;
        const char* end;
        const char* fill;
        TImageFormat format;
        const char* failure;  // nullptr: the sum can run
        std::uint8_t planFill;
    };
    // 0 to E holds 15 bytes, half a unit too many.
    const std::string shortRange =
        std::string(msg::kBadRange) + "\n" + Text(TextId::kRangeLengthHint, {"15", "F"});
    // Fill texts are hexadecimal: "a5" gives 0xA5, while "100" is 256 and does not fit a byte. The
    // range 7FFFFFF0 to 8000000F holds 32 bytes, or 16 units, when addresses are unsigned. As a
    // signed 32-bit offset 8000000F is negative and lies below the start, so the same texts fail
    // for a raw file. The last row points into shortRange, which must outlive the table.
    const Case cases[] = {
        {"a raw file", TImageChoice::Auto, TImageFormat::Raw, "0", "F", "FF", TImageFormat::Raw,
         nullptr, kDefaultFill},
        {"Intel HEX found", TImageChoice::Auto, TImageFormat::IntelHex, "0", "F", "a5",
         TImageFormat::IntelHex, nullptr, 0xA5},
        {"S-record found", TImageChoice::Auto, TImageFormat::SRecord, "0", "F", "0",
         TImageFormat::SRecord, nullptr, 0x00},
        {"ELF found", TImageChoice::Auto, TImageFormat::Elf, "0", "F", "FF", TImageFormat::Elf,
         nullptr, 0xFF},
        {"a format chosen", TImageChoice::SRecord, TImageFormat::SRecord, "0", "F", "FF",
         TImageFormat::SRecord, nullptr, 0xFF},
        {"the reading forced raw: the file is not asked", TImageChoice::Raw, TImageFormat::IntelHex,
         "0", "F", "FF", TImageFormat::Raw, nullptr, kDefaultFill},
        {"a bad fill for an image", TImageChoice::Auto, TImageFormat::IntelHex, "0", "F", "100",
         TImageFormat::IntelHex, msg::kBadFill, kDefaultFill},
        {"an empty fill for an image", TImageChoice::Auto, TImageFormat::Elf, "0", "F", "",
         TImageFormat::Elf, msg::kBadFill, kDefaultFill},
        {"a bad fill does not matter to a raw file", TImageChoice::Raw, TImageFormat::Raw, "0", "F",
         "zz", TImageFormat::Raw, nullptr, kDefaultFill},
        {"the inputs' failure comes before the fill's", TImageChoice::Auto, TImageFormat::IntelHex,
         "x", "F", "zz", TImageFormat::IntelHex, msg::kBadAddressText, kDefaultFill},
        {"an image range past 7FFFFFFF", TImageChoice::Auto, TImageFormat::IntelHex, "7FFFFFF0",
         "8000000F", "FF", TImageFormat::IntelHex, nullptr, 0xFF},
        {"... read raw: signed offsets, the end below the start", TImageChoice::Raw,
         TImageFormat::IntelHex, "7FFFFFF0", "8000000F", "FF", TImageFormat::Raw, msg::kBadRange,
         kDefaultFill},
        {"an image range in units that do not fit it", TImageChoice::Auto, TImageFormat::Elf, "0",
         "E", "FF", TImageFormat::Elf, shortRange.c_str(), kDefaultFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TInputs inputs;
        inputs.FileText = file;
        inputs.BeginText = c.begin;
        inputs.EndText = c.end;
        inputs.UnitIndex = 1;  // 2-byte units
        // Starts empty in each case, so it tells both whether the callback ran and which choice it
        // was given. A forced raw reading has to leave it empty.
        std::optional<TImageChoice> asked;
        TParam param;
        const TSumPlan plan = PlanSum(param, inputs, c.choice, c.fill,
                                      [&](const std::string& name, TImageChoice choice) {
                                          EXPECT_EQ(name, file);
                                          asked = choice;
                                          return c.content;
                                      });
        EXPECT_EQ(asked, c.choice == TImageChoice::Raw ? std::nullopt
                                                       : std::optional<TImageChoice>(c.choice));
        EXPECT_EQ(plan.Format, c.format);
        // A null failure stands for the empty text that a plan has when the sum can run; a null
        // pointer could not be compared as a string.
        EXPECT_EQ(plan.Failure, c.failure ? c.failure : "");
        // Where a case fails, or the file is read raw, the default fill is expected whatever was
        // typed.
        EXPECT_EQ(plan.Fill, c.planFill);
        EXPECT_EQ(plan.Addressing(),
                  c.format == TImageFormat::Raw ? TAddressing::FileOffsets : TAddressing::Image);
        // Expected in the failing cases too: the name reaches the parameters even when the range
        // or the fill is refused.
        EXPECT_EQ(param.TargetFileName, file);
    }
}

// A file that does not exist is not looked into: the validation tells of it.
TEST(SumPlanTest, AMissingFileIsNotAskedAndFailsAsABadFile) {
    const test::TempDir dir;
    const TInputs inputs{0, dir.Path("missing.hex"), 0, 0, "0", "0"};
    TParam param;
    bool asked = false;
    const TSumPlan plan =
        PlanSum(param, inputs, TImageChoice::Auto, "FF", [&](const std::string&, TImageChoice) {
            asked = true;
            // Deliberately not Raw: if the plan did ask, this answer would also show in its
            // Format.
            return TImageFormat::IntelHex;
        });
    EXPECT_FALSE(asked);
    EXPECT_EQ(plan.Format, TImageFormat::Raw);
    EXPECT_EQ(plan.Failure, msg::kBadFile);
    // The failure is one of the inputs themselves and not of the fill, since "FF" is a valid one.
    EXPECT_FALSE(plan.InputsValid);
}

}  // namespace
}  // namespace kestrum
