#include "engine/ImageFormats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrum {
namespace {

// Every row has every name, no two rows share one where the user picks by it,
// and each lookup finds the row it came from: a row added without its names,
// or out of its place, fails here.
TEST(ImageFormatsTest, EveryRowHasEveryNameAndEachLookupFindsItsRow) {
    std::set<std::string> commandNames;
    std::set<std::string> menuNames;
    for (std::size_t i = 0; i < kReadings.size(); ++i) {
        const TReading& row = kReadings[i];
        SCOPED_TRACE(row.CommandName);
        for (const char* name :
             {row.CommandName, Text(row.FullName), Text(row.ShortName), Text(row.MenuName)}) {
            ASSERT_NE(name, nullptr);
            EXPECT_NE(std::string(name), "");
        }
        EXPECT_TRUE(commandNames.insert(row.CommandName).second);
        EXPECT_TRUE(menuNames.insert(Text(row.MenuName)).second);
        EXPECT_EQ(ImageChoiceAt(static_cast<int>(i)), row.Choice);
        EXPECT_EQ(&ReadingOf(row.Choice), &row);
        EXPECT_EQ(FindImageChoice(row.CommandName), row.Choice);
        // An image format has everything it is read and recognised by; Auto
        // and Raw have none of it.
        const bool image = row.Format && *row.Format != TImageFormat::Raw;
        EXPECT_EQ(row.Parse != nullptr, image);
        EXPECT_EQ(row.DataLimit != nullptr, image);
        EXPECT_EQ(row.OverlapText != nullptr, image);
        EXPECT_EQ(row.Recognises != nullptr, row.Recognition != TRecognition::None);
        if (row.Format) {
            EXPECT_EQ(&ReadingOf(*row.Format), &row);
            EXPECT_EQ(ChoiceFor(*row.Format), row.Choice);
            EXPECT_STREQ(ImageFormatName(*row.Format), Text(row.FullName));
        }
    }
    EXPECT_EQ(ImageChoiceAt(-1), TImageChoice::Auto);
    EXPECT_EQ(ImageChoiceAt(kImageChoiceCount), TImageChoice::Auto);
    EXPECT_EQ(ImageChoiceNames("|"), "auto|raw|ihex|srec|elf");
    EXPECT_EQ(ImageChoiceNames(", ", " or "), "auto, raw, ihex, srec or elf");
}

}  // namespace
}  // namespace kestrum
