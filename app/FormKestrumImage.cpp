// The window's controls for firmware images, beside the design: how the file
// is read and the fill byte, above the file's size right of the byte order;
// what was found in place of the size; and the count of filled bytes beside
// the checksum title. Pixels at 96 dpi, in the small font of the other
// controls beside the design.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/FormKestrum.h"
#include "app/LineBreak.h"
#include "engine/Format.h"
#include "engine/ImageFormats.h"
#include "engine/ImageMessages.h"
#include "engine/Validation.h"

namespace kestrum {

namespace {

constexpr int kSmallFont = 12;
// A failure text stays on one row down to this font, then takes two; the
// second row shrinks no further either.
constexpr int kFailureSmallestFont = 11;
constexpr int kRight = 481;      // the right edge of the fill field, as the Browse row's
constexpr int kTextRight = 582;  // of the texts, short of the CRC's column
constexpr int kRowTop = 44;      // the reading and the fill, above the size rows
constexpr int kReadingLeft = 312, kReadingWidth = 96;
constexpr int kFillTitleLeft = 414, kFillLeft = 450;
constexpr int kFilledLeft = 390, kFilledTop = 180;  // right of "チェックサム"
constexpr int kRangeValueLeft = 348;                // right of "範囲："
constexpr int kTitleGap = 4;                        // between a title and its value

}  // namespace

void TFormKestrum::CreateImageControls() {
    CBoxReading = new TComboBox(this, TComboBoxStyle::csDropDownList);
    CBoxReading->SetName("CBoxReading");
    CBoxReading->SetBounds(kReadingLeft, kRowTop, kReadingWidth, 23);
    CBoxReading->SetFontHeight(kSmallFont);
    for (const TReading& reading : kReadings) {
        CBoxReading->Items().Add(Text(reading.MenuName));
    }
    CBoxReading->SetItemIndex(0);

    LabelFillTitle = new TLabel(this);
    LabelFillTitle->SetName("LabelFillTitle");
    LabelFillTitle->SetBounds(kFillTitleLeft, kRowTop + 5, 5, kSmallFont);
    LabelFillTitle->SetFontHeight(kSmallFont);
    LabelFillTitle->SetAutoSize(true);
    LabelFillTitle->SetCaption(msg::kCaptionFill);
    LabelFillTitle->SetFitWidth(kFillLeft - 2 - kFillTitleLeft);

    EditFill = new TEdit(this);
    EditFill->SetName("EditFill");
    EditFill->SetBounds(kFillLeft, kRowTop, kRight - kFillLeft, 23);
    EditFill->SetFontHeight(kSmallFont);
    EditFill->SetText(std::string(kDefaultFillText));

    LabelFilled = new TLabel(this);
    LabelFilled->SetName("LabelFilled");
    LabelFilled->SetBounds(kFilledLeft, kFilledTop, 5, kSmallFont);
    LabelFilled->SetFontHeight(kSmallFont);
    LabelFilled->SetAutoSize(true);
    LabelFilled->SetSelectable(true);
    LabelFilled->SetFitWidth(kTextRight - kFilledLeft);

    CBoxReading->SetTabOrder(9);
    EditFill->SetTabOrder(10);
}

void TFormKestrum::CBoxReadingChange() {
    RefreshPreview();
}

void TFormKestrum::EditFillChange() {
    RefreshPreview();
}

void TFormKestrum::SetReadingIndex(int index) {
    CBoxReading->SetItemIndex(index >= 0 && index < kImageChoiceCount ? index : 0);
}

void TFormKestrum::ShowImageInfo(const TPreview& preview) {
    LabelFillTitle->SetFontColor(preview.FillWrong ? clRed : clWindowText);
    const bool image = preview.Image.has_value() || !preview.ImageFailure.empty();
    LabelAddrLimit->SetAccessibleName("");
    if (!image) {
        // The size's and the last address's values start right of the
        // longer "最終アドレス：".
        LabelSizeTitle->SetCaption(msg::kCaptionSize);
        LabelLastAddrTitle->SetCaption(msg::kCaptionLastAddress);
        PlaceSizeValues(true);
        ShowFileSize(preview.FileSize);
        return;
    }
    // The range's value starts right of its short title, also where a
    // language's is longer.
    LabelLastAddrTitle->SetFitWidth(0);
    LabelLastAddrTitle->SetCaption(msg::kCaptionRange);
    const int valueLeft = std::max(
        kRangeValueLeft, LabelLastAddrTitle->Left() + LabelLastAddrTitle->Width() + kTitleGap);
    LabelLastAddr->SetBounds(valueLeft, LabelLastAddr->Top(), LabelLastAddr->Width(),
                             LabelLastAddr->Height());
    LabelLastAddr->SetFitWidth(kTextRight - valueLeft);
    LabelAddrLimit->SetCaption("");  // an image's addresses reach all of it
    if (!preview.Image) {
        // Why it cannot be read, on both rows' width.
        LabelSizeTitle->SetCaption(msg::kCaptionUnreadable);
        LabelLastAddrTitle->SetCaption("");
        LabelFileSize->SetCaption("");
        LabelFileSize->SetAccessibleName("");
        PlaceSizeValues(false);
        ShowImageFailure(preview.ImageFailure);
        return;
    }
    const TImageInfo& info = *preview.Image;
    const char* shortName = Text(ReadingOf(info.Format).ShortName);
    LabelSizeTitle->SetCaption(shortName);
    PlaceSizeValues(false);
    LabelFileSize->SetCaption(Text(info.DataBytes == 1 ? TextId::kByteCountOne : TextId::kByteCount,
                                   {FormatDecimal(static_cast<std::int64_t>(info.DataBytes))}));
    LabelLastAddrTitle->SetCaption(msg::kCaptionRange);
    LabelLastAddr->SetCaption(info.Ranges == 0 ? std::string(msg::kNone)
                                               : FormatPaddedHex(info.First, 8) + "-" +
                                                     FormatPaddedHex(info.Last, 8));
    LabelFileSize->SetAccessibleName(
        Text(TextId::kNameImageData, {shortName, LabelFileSize->Caption()}));
    LabelLastAddr->SetAccessibleName(Text(TextId::kNameRange, {LabelLastAddr->Caption()}));
    ShowImageData(info);
}

namespace {

// The notes in short, for the one row they share with the gaps.
std::string ShortNote(const TImageNote& note) {
    switch (note.Kind) {
        case TImageNote::EKind::NoEndRecord:
            return msg::kShortNoEndRecord;
        case TImageNote::EKind::AfterEnd:
            return Text(TextId::kShortAfterEnd, {std::to_string(note.Line)});
        case TImageNote::EKind::LeftOut:
            break;
    }
    return Text(TextId::kShortLeftOut, {note.What});
}

}  // namespace

// Below the span, what lies in it: how many gaps and how many bytes of them a
// sum of the whole span fills (and with which byte), so that a gap is seen
// before a sum; then what the reading left out or found missing. A row too
// long for the area shrinks a little, then ends with "…"; screen readers hear
// the whole, with the notes' full texts; --info lists every range.
void TFormKestrum::ShowImageData(const TImageInfo& info) {
    std::string text;
    std::string spoken;
    if (info.Ranges > 0) {
        const std::optional<std::uint8_t> fill = ConvertFillByte(EditFill->Text());
        text = info.Gaps() == 0
                   ? std::string(msg::kImageNoGaps)
                   : Text(info.Gaps() == 1 ? TextId::kImageGapOne : TextId::kImageGaps,
                          {std::to_string(info.Gaps()),
                           FormatDecimal(static_cast<std::int64_t>(info.GapBytes())),
                           fill ? FormatPaddedHex(*fill, 2) : std::string(msg::kCaptionFill)});
        spoken = Text(TextId::kRowSentence, {text});
    }
    for (const TImageNote& note : info.Notes) {
        text += (text.empty() ? "" : msg::kRowSeparator) + ShortNote(note);
        spoken += msg::NoteText(note);
    }
    const int width = kTextRight - LabelAddrLimit->Left();
    constexpr int kUnbounded = 1 << 20;
    LabelAddrLimit->SetFitWidth(kUnbounded);
    LabelAddrLimit->SetFontHeight(kFailureSmallestFont);
    const std::string shown = Ellipsized(text, [&](std::string_view part) {
        LabelAddrLimit->SetCaption(std::string(part));
        return LabelAddrLimit->Width() <= width;
    });
    LabelAddrLimit->SetFontHeight(kSmallFont);
    LabelAddrLimit->SetFitWidth(width);
    LabelAddrLimit->SetCaption(shown);
    LabelAddrLimit->SetAccessibleName(spoken);
}

// Why an image cannot be read, on the rows of the range and the address limit,
// both as wide as the free area. A text that fits the first row in a font not
// much smaller than the full one stays there; a longer one fills the first row
// in the full font and goes on in the second, which shrinks as little as that
// font allows and ends with "…" where even that cannot hold the rest (the Sum's
// warning shows the whole). Screen readers hear the whole text. The widths are measured through the
// labels, so the break holds for any font and scale.
void TFormKestrum::ShowImageFailure(const std::string& text) {
    const int left = LabelLastAddrTitle->Left(), width = kTextRight - left;
    constexpr int kUnbounded = 1 << 20;  // measures in the label's font, never shrinks
    const auto fitsIn = [width](TLabel* label) {
        return [label, width](std::string_view part) {
            label->SetCaption(std::string(part));
            return label->Width() <= width;
        };
    };
    const auto measuredIn = [&](TLabel* label, int fontHeight, const auto& measure) {
        label->SetFitWidth(kUnbounded);
        label->SetFontHeight(fontHeight);
        auto result = measure(fitsIn(label));
        label->SetFontHeight(kSmallFont);
        return result;
    };
    LabelLastAddr->SetBounds(left, LabelLastAddr->Top(), LabelLastAddr->Width(),
                             LabelLastAddr->Height());
    std::size_t firstLine = text.size();
    if (!measuredIn(LabelLastAddr, kFailureSmallestFont, [&](auto fits) { return fits(text); })) {
        firstLine =
            measuredIn(LabelLastAddr, kSmallFont, [&](auto fits) { return LineBreak(text, fits); });
    }
    std::string rest = text.substr(firstLine);
    if (!rest.empty()) {
        rest = measuredIn(LabelAddrLimit, kFailureSmallestFont,
                          [&](auto fits) { return Ellipsized(rest, fits); });
    }
    LabelLastAddr->SetFitWidth(width);
    LabelLastAddr->SetCaption(text.substr(0, firstLine));
    LabelLastAddr->SetAccessibleName(text);
    LabelAddrLimit->SetFitWidth(width);
    LabelAddrLimit->SetCaption(rest);
}

void TFormKestrum::ShowFilled() {
    const std::uint64_t filled = Core.Total() ? Core.Filled() : 0;
    LabelFilled->SetCaption(filled == 0
                                ? std::string()
                                : Text(filled == 1 ? TextId::kFilledByte : TextId::kFilledBytes,
                                       {std::to_string(filled)}));
}

}  // namespace kestrum
