// The export-format text on its own: what it reads, how it writes back, what
// it refuses.
#include "platform/posix/registry/RegFile.h"

#include "RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kestrum::regfile {
namespace {

using test::Utf16;

// Everything the store writes, in the form it writes it: escapes, the default
// value, a dword, a hex value over continuation lines, an empty key, names in
// mixed case, raw UTF-8.
const std::string kOwnHeader =
    "Windows Registry Editor Version 5.00\n"
    "; Kestrum settings, rewritten whole at each save\n"
    "\n";

const std::string kCanonical = kOwnHeader +
                               "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
                               "@=\"default\"\n"
                               "\"TgtFName\"=\"C:\\\\data\\\\\\\"q\\\".bin\"\n"
                               "\"Lines\"=\"a\\nb\\r\\tc\\0d\\x01\\x7f\"\n"
                               "\"Unicode\"=\"\xE3\x83\x90\xE3\x82\xA4\xE3\x83\x88\"\n"
                               "\"Endian\"=dword:0000000a\n"
                               "\"Neg\"=dword:ffffffff\n"
                               "\"Blob\"=hex:01,02,ff,\\\n"
                               "  10,20\n"
                               "\"Multi\"=hex(7):41,00,00,00\n"
                               "\"Nothing\"=hex(0):\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\TgtFNameHistory]\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\MiXeD]\n"
                               "\"ValueName\"=\"\"\n"
                               "\n";

TEST(RegFile, CanonicalTextReadsAndWritesBackByteForByte) {
    ParseResult parsed = Parse(kCanonical);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const Document& doc = parsed.document;
    ASSERT_EQ(doc.keys.size(), 3u);
    EXPECT_EQ(doc.keys[0].path,
              (std::vector<std::string>{"HKEY_CURRENT_USER", "Software", "ORVELT", "Kestrum"}));
    const std::vector<Value>& v = doc.keys[0].values;
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[0].name, "");
    EXPECT_EQ(v[1].data, "C:\\data\\\"q\".bin");
    EXPECT_EQ(v[2].data, std::string("a\nb\r\tc\0d\x01\x7f", 10));
    EXPECT_EQ(v[4].kind, ValueKind::Dword);
    EXPECT_EQ(v[4].dword, 10u);
    EXPECT_EQ(v[5].dword, 0xffffffffu);
    EXPECT_EQ(v[6].kind, ValueKind::Other);
    EXPECT_EQ(v[6].data, "hex:01,02,ff,\\\n  10,20");
    EXPECT_FALSE(v[6].noBytes);
    EXPECT_TRUE(v[8].noBytes);
    EXPECT_TRUE(doc.keys[1].values.empty());
    EXPECT_EQ(doc.keys[2].path.back(), "MiXeD");
    EXPECT_EQ(doc.keys[2].values[0].name, "ValueName");

    EXPECT_EQ(Write(doc), kCanonical);
}

TEST(RegFile, EveryByteOfNamesAndStringsRoundTrips) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    Document doc;
    doc.keys.push_back(Key{{"HKEY_CURRENT_USER", "K"}, {Value{all, ValueKind::String, all}}});
    std::string text = Write(doc);
    // One value line, so no byte of the data broke the line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    ParseResult parsed = Parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.document, doc);
}

// Hand-edited forms, and exports made on Windows, are read and written back
// in the canonical form.
TEST(RegFile, TolerantFormsAreWrittenCanonically) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    struct Case {
        const char* what;
        std::string input;
        std::string expected;  // after the header
    };
    const Case cases[] = {
        {"empty file", "", ""},
        {"CRLF, BOM, blank lines and comments",
         "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n; note\r\n[HKEY_CURRENT_USER\\A]"
         "\r\n\r\n\"x\"=\"1\"\r\n  \r\n",
         "[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\n"},
        {"short and upper-case dword, blanks around =", header + "[A]\n \"x\" = DWORD:FF \n",
         "[A]\n\"x\"=dword:000000ff\n\n"},
        {"doubled and trailing backslashes in a key", header + "[A\\\\B\\]\n", "[A\\B]\n\n"},
        {"a key given twice is merged, later data wins, first case stays",
         header + "[A\\b]\n\"X\"=\"1\"\n\"y\"=\"2\"\n[a\\B]\n\"x\"=dword:00000003\n",
         "[A\\b]\n\"X\"=dword:00000003\n\"y\"=\"2\"\n\n"},
        {"empty quoted name is the default value", header + "[A]\n\"\"=\"d\"\n",
         "[A]\n@=\"d\"\n\n"},
        {"raw tab in a string", header + "[A]\n\"x\"=\"a\tb\"\n", "[A]\n\"x\"=\"a\\tb\"\n\n"},
        {"CR line ends alone",
         "Windows Registry Editor Version 5.00\r\r[A]\r\"x\"=hex:01,\\\r  02\r\"y\"=\"2\"\r",
         "[A]\n\"x\"=hex:01,\\\n  02\n\"y\"=\"2\"\n\n"},
        {"UTF-16LE export of the registry editor",
         Utf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
               u"[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\r\n"
               u"\"TgtFName\"=\"C:\\\\\u30C7\u30FC\u30BF\\\\\U0001F600.bin\"\r\n"
               u"\"Endian\"=dword:00000001\r\n\r\n"),
         "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
         "\"TgtFName\"=\"C:\\\\\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\\\\\xF0\x9F\x98\x80.bin\"\n"
         "\"Endian\"=dword:00000001\n\n"},
    };
    for (const Case& c : cases) {
        ParseResult parsed = Parse(c.input);
        ASSERT_TRUE(parsed.ok) << c.what << ": " << parsed.error;
        EXPECT_EQ(Write(parsed.document), kOwnHeader + c.expected) << c.what;
    }
}

// Every export of the registry editor begins with the header; only the mark
// after it makes a text one that this program wrote.
TEST(RegFile, HeaderAndMark) {
    const std::string exported = "Windows Registry Editor Version 5.00\r\n\r\n[A]\r\n";
    struct Case {
        const char* what;
        std::string text;
        bool header, mark;
    };
    const Case cases[] = {
        {"the program's own", Write({}), true, true},
        {"own, with CRLF line ends", kOwnHeader.substr(0, kOwnHeader.size() - 1) + "\r\n", true,
         true},
        {"an export", exported, true, false},
        {"an export in UTF-16", Utf16(u"Windows Registry Editor Version 5.00\r\n"), true, false},
        {"the mark further down",
         "Windows Registry Editor Version 5.00\n\n; Kestrum settings, rewritten whole at each "
         "save\n",
         true, false},
        {"the mark alone", "; Kestrum settings, rewritten whole at each save\n", false, false},
        {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasHeader(c.text), c.header) << c.what;
        EXPECT_EQ(HasMark(c.text), c.mark) << c.what;
    }
}

TEST(RegFile, RejectsWhatItCannotKeepFaithfully) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    struct Case {
        const char* what;
        std::string input;
    };
    const Case cases[] = {
        {"no header", "[A]\n\"x\"=\"1\"\n"},
        {"older format", "REGEDIT4\n\n[A]\n"},
        {"value before any key", header + "\"x\"=\"1\"\n"},
        {"unterminated string", header + "[A]\n\"x\"=\"1\n"},
        {"text after the string", header + "[A]\n\"x\"=\"1\"2\n"},
        {"unknown escape", header + "[A]\n\"x\"=\"C:\\data\"\n"},
        {"short \\x escape", header + "[A]\n\"x\"=\"\\x4\"\n"},
        {"dword of nine digits", header + "[A]\n\"x\"=dword:000000001\n"},
        {"dword not hex", header + "[A]\n\"x\"=dword:12g4\n"},
        {"hex byte of three digits", header + "[A]\n\"x\"=hex:123\n"},
        {"hex ends with a comma", header + "[A]\n\"x\"=hex:12,\n"},
        {"hex continuation at the end", header + "[A]\n\"x\"=hex:12,\\\n"},
        {"hex type not hex", header + "[A]\n\"x\"=hex(z):12\n"},
        {"unknown type", header + "[A]\n\"x\"=qword:12\n"},
        {"deleted key", header + "[-A]\n"},
        {"deleted value", header + "[A]\n\"x\"=-\n"},
        {"key without closing bracket", header + "[A\n"},
        {"key of backslashes only", header + "[\\\\]\n"},
        {"control byte in a key", header + "[A\x01]\n"},
        {"name without =", header + "[A]\n\"x\"\n"},
        {"stray line", header + "[A]\nx=1\n"},
        {"raw CR inside a string: a line end", header + "[A]\n\"x\"=\"a\rb\"\n"},
        {"UTF-16 with a lone surrogate",
         Utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[A]\r\n\"x\"=\"\xD800\"\r\n")},
        {"UTF-16 with an odd last byte", Utf16(u"Windows Registry Editor Version 5.00\r\n") + "x"},
    };
    for (const Case& c : cases) {
        ParseResult parsed = Parse(c.input);
        EXPECT_FALSE(parsed.ok) << c.what;
        if (!parsed.ok) {
            EXPECT_NE(parsed.error.find(" 行目: "), std::string::npos)
                << c.what << ": " << parsed.error;
        }
    }
}

}  // namespace
}  // namespace kestrum::regfile
