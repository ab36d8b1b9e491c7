/*
 * Writes a sum's result or failure as one line of JSON and finds the code that names a failure.
 * Nested objects are built first: each is closed with Done and handed as finished text to the Raw
 * of the object around it. The fill, the CRC and the check are left out when absent, not written
 * as null. FailureCode goes by the exception's type first and by its text only after that.
 */
#include "cli/JsonText.h"

#include <new>
#include <string_view>

#include "engine/Checksum.h"
#include "engine/Format.h"
#include "engine/ImageMessages.h"

namespace kestrum {

namespace {

// A JSON string: the text is UTF-8 already; quotes, backslashes and control
// characters are escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as C3 would be negative and fall below 0x20; the
        // cast keeps it out of the escapes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00" + FormatPaddedHex(byte, 2);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Members written in order, separated by commas.
class TObject {
public:
    // value must already be JSON, since only the key is quoted here. Empty text_ marks the first
    // member: Flag("a", true) and then Number("b", 2) leave {"a":true,"b":2 with the brace still
    // open until Done.
    TObject& Raw(std::string_view key, const std::string& value) {
        text_ += text_.empty() ? '{' : ',';
        text_ += Quoted(key);
        text_ += ':';
        text_ += value;
        return *this;
    }
    TObject& Text(std::string_view key, std::string_view value) { return Raw(key, Quoted(value)); }
    TObject& Flag(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
    TObject& Number(std::string_view key, std::int64_t value) {
        return Raw(key, std::to_string(value));
    }
    // Apart from Number so that a count above the signed 64-bit maximum does not turn negative.
    TObject& Count(std::string_view key, std::uint64_t value) {
        return Raw(key, std::to_string(value));
    }
    std::string Done() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

}  // namespace

const char* FailureCode(const std::exception& failure) {
    if (const auto* coded = dynamic_cast<const ECodedError*>(&failure)) {
        // Hands back the very pointer the exception was built with, so the code has to outlive it,
        // as a string literal does.
        return coded->Code();
    }
    // The what() text of bad_alloc differs between libraries, so its type decides.
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "out-of-memory";
    }
    // A text's first line names the failure; a second one only helps.
    std::string_view text = failure.what();
    // Without a line break find gives npos and the whole text stays.
    text = text.substr(0, text.find('\n'));
    const std::pair<const char*, const char*> known[] = {
        {msg::kBadFile, "file-not-found"},     {msg::kCannotOpen, "cannot-open"},
        {msg::kBadAddressText, "bad-address"}, {msg::kBadRange, "bad-range"},
        {msg::kBadBegin, "bad-range"},         {msg::kBadEnd, "bad-range"},
        {msg::kSelectUnit, "bad-unit"},        {msg::kBadFill, "bad-fill"},
        {msg::kImageNoData, "no-data"},        {msg::kChangedDuringSum, "changed-during-sum"},
        {msg::kCheckNeedsCrc, "bad-check"},    {msg::kCheckUnknownForm, "bad-check"},
        {msg::kCheckOutside, "bad-check"},     {msg::kCheckNotWholeUnits, "bad-check"},
    };
    for (const auto& [message, code] : known) {
        // The first line has to match in full; with any word added to it the code is "failed".
        if (text == message) {
            return code;
        }
    }
    return "failed";
}

std::string JsonResultText(const TSumContext& context, const TSumResult& result) {
    TObject range;
    range.Text("start", FormatPaddedHex(context.First, 8))
        .Text("end", FormatPaddedHex(context.Last, 8));
    TObject forms;
    for (const TChecksumForm& form : kChecksumForms) {
        forms.Text(form.Name, FormatChecksum(result.Total, form));
    }
    TObject object;
    object.Text("file", context.File)
        .Text("format", context.FormatCode)
        .Raw("range", range.Done())
        .Number("unit", context.Unit)
        .Text("byteOrder", context.LittleEndian ? "little" : "big")
        .Flag("signed", context.Signed);
    if (context.Fill) {
        object.Text("fill", FormatPaddedHex(*context.Fill, 2)).Count("filled", result.Filled);
    }
    object.Number("dec", result.Total)
        .Text("hex", FormatHex(result.Total))
        .Raw("checksums", forms.Done());
    if (result.Crc) {
        const TCrcModel& model = result.Crc->Model;
        const auto digits = static_cast<std::size_t>(CrcDigits(model));
        TObject crc;
        crc.Text("name", result.Crc->Name)
            .Number("width", model.Width)
            .Text("poly", FormatPaddedHex(model.Poly, digits))
            .Text("init", FormatPaddedHex(model.Init, digits))
            .Flag("refin", model.RefIn)
            .Flag("refout", model.RefOut)
            .Text("xorout", FormatPaddedHex(model.XorOut, digits))
            .Text("value", FormatCrcValue(*result.Crc));
        object.Raw("crc", crc.Done());
    }
    if (result.Check) {
        const TSumCheck& check = *result.Check;
        TObject verdict;
        // Stored and computed go through the same formatter with the same check, so the two
        // strings can be compared.
        verdict.Text("form", check.Form)
            .Text("address", FormatPaddedHex(check.Address, 8))
            .Number("bytes", check.Bytes)
            .Text("stored", FormatStoredValue(check, check.Expected))
            .Text("computed", FormatStoredValue(check, check.Computed))
            .Flag("match", check.Matches);
        object.Raw("check", verdict.Done());
    }
    return object.Done() + "\n";
}

std::string JsonFailureText(const char* code, const std::string& message) {
    TObject error;
    error.Text("code", code).Text("message", message);
    // The temporary object lives until the whole expression ends, and Done returns a string of its
    // own.
    return TObject().Raw("error", error.Done()).Done() + "\n";
}

}  // namespace kestrum
