// What the window shows beside its design: the size of the file with its last
// address, and the checksum forms of a total, each value selectable and named
// for screen readers. Pixels at 96 dpi; the smaller font keeps the longest
// values inside the free areas.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/FormKestrum.h"
#include "engine/Checksum.h"
#include "engine/Format.h"

namespace kestrum {

namespace {

constexpr int kInfoFontHeight = 12;
// The right edge of both free areas, short of the CRC's column, so that the
// longest value fits at the legible floor.
constexpr int kInfoRight = 582;

// The file's size: two rows right of the byte-order group, just below the
// reading, and below them, for a file larger than the addresses reach, how far
// a sum can go; that row ends a clear gap above the caption of the sign group
// (top 112), so that it does not read as part of it.
constexpr int kSizeTop = 68, kLastAddrTop = 82, kAddrLimitTop = 96;
constexpr int kInfoLeft = 312, kInfoValueLeft = 386;
constexpr int kTitleGap = 4;  // between a title and its value

// The checksum grid right of the address fields: a title, a caption row of
// widths, then one row per kind.
constexpr int kCksumTop = 180, kCksumRowPitch = 18;
constexpr std::array<int, 3> kCksumColumns = {348, 374, 416};  // 8, 16, 32 bits

TLabel* PlaceInfoLabel(TWinControl* parent, const std::string& name, int left, int top,
                       const std::string& caption) {
    auto* label = new TLabel(parent);
    label->SetName(name);
    label->SetBounds(left, top, 5, kInfoFontHeight);
    label->SetFontHeight(kInfoFontHeight);
    label->SetAutoSize(true);
    label->SetCaption(caption);
    return label;
}

// A value label: selectable like the totals; it shrinks rather than run past
// the free area.
TLabel* PlaceValueLabel(TWinControl* parent, const std::string& name, int left, int top) {
    TLabel* label = PlaceInfoLabel(parent, name, left, top, "");
    label->SetSelectable(true);
    label->SetFitWidth(kInfoRight - left);
    return label;
}

// Shows a value; screen readers hear it with its meaning, or the meaning alone.
void ShowValue(TLabel* label, const std::string& meaning, const std::string& value) {
    label->SetCaption(value);
    label->SetAccessibleName(value.empty() ? meaning : meaning + ": " + value);
}

const char* KindCaption(TChecksumKind kind) {
    switch (kind) {
        case TChecksumKind::Sum:
            return "sum";
        case TChecksumKind::Neg:
            return "neg";
        case TChecksumKind::Not:
            return "not";
    }
    return "";
}

}  // namespace

void TFormKestrum::CreateInfoControls() {
    LabelSizeTitle = PlaceInfoLabel(this, "LabelSizeTitle", kInfoLeft, kSizeTop, msg::kCaptionSize);
    LabelFileSize = PlaceValueLabel(this, "LabelFileSize", kInfoValueLeft, kSizeTop);
    LabelLastAddrTitle = PlaceInfoLabel(this, "LabelLastAddrTitle", kInfoLeft, kLastAddrTop,
                                        msg::kCaptionLastAddress);
    LabelLastAddr = PlaceValueLabel(this, "LabelLastAddr", kInfoValueLeft, kLastAddrTop);
    // A title that would reach its value shrinks instead, as a longer
    // language's may.
    for (TLabel* title : {LabelSizeTitle, LabelLastAddrTitle}) {
        title->SetFitWidth(kInfoValueLeft - kTitleGap - kInfoLeft);
    }
    LabelAddrLimit = PlaceInfoLabel(this, "LabelAddrLimit", kInfoLeft, kAddrLimitTop, "");
    LabelAddrLimit->SetFitWidth(kInfoRight - kInfoLeft);

    LabelCksumTitle =
        PlaceInfoLabel(this, "LabelCksumTitle", kInfoLeft, kCksumTop, msg::kCaptionChecksum);
    // The caption row: the widths, named in the column of the kinds.
    const int captionTop = kCksumTop + kCksumRowPitch;
    LabelCksumBitsTitle =
        PlaceInfoLabel(this, "LabelCksumBitsTitle", kInfoLeft, captionTop, msg::kCaptionBits);
    for (std::size_t column = 0; column < kCksumColumns.size(); ++column) {
        const std::string bits = std::to_string(kChecksumForms[column * 3].Bits);
        LabelCksumBits[column] =
            PlaceInfoLabel(this, "LabelCksumBits" + bits, kCksumColumns[column], captionTop, bits);
    }
    for (std::size_t row = 0; row < LabelCksumKinds.size(); ++row) {
        const char* kind = KindCaption(kChecksumForms[row].Kind);
        LabelCksumKinds[row] =
            PlaceInfoLabel(this, std::string("LabelCksumKind_") + kind, kInfoLeft,
                           kCksumTop + (2 + int(row)) * kCksumRowPitch, kind);
    }
    for (std::size_t i = 0; i < kChecksumForms.size(); ++i) {
        const TChecksumForm& form = kChecksumForms[i];
        const std::size_t column = i / 3;
        const std::size_t row = i % 3;
        LabelCksum[i] =
            PlaceValueLabel(this, "LabelCksum_" + std::string(form.Name), kCksumColumns[column],
                            kCksumTop + (2 + int(row)) * kCksumRowPitch);
    }
    ShowFileSize(-1);
    ShowChecksums(std::nullopt);
}

// The values of the size rows start at the design's place right of their
// titles, or, where a title drawn at the legible floor is still wider than
// its room (a longer language's, in a wide face), that much further right.
void TFormKestrum::PlaceSizeValues(bool withLastAddress) {
    std::vector<std::pair<TLabel*, TLabel*>> rows = {{LabelSizeTitle, LabelFileSize}};
    if (withLastAddress) {
        rows.emplace_back(LabelLastAddrTitle, LabelLastAddr);
    }
    int left = kInfoValueLeft;
    for (const auto& [title, value] : rows) {
        title->SetFitWidth(kInfoValueLeft - kTitleGap - kInfoLeft);
        left = std::max(left, title->Left() + title->Width() + kTitleGap);
    }
    for (const auto& [title, value] : rows) {
        value->SetBounds(left, value->Top(), value->Width(), value->Height());
        value->SetFitWidth(kInfoRight - left);
    }
}

void TFormKestrum::ShowFileSize(std::int64_t size) {
    std::string sizeText;
    std::string lastText;
    if (size >= 0) {
        sizeText =
            Text(size == 1 ? TextId::kByteCountOne : TextId::kByteCount, {FormatDecimal(size)});
        // An empty file has no byte, so no last address either.
        lastText = size > 0 ? FormatHex(size - 1) : msg::kNone;
    }
    ShowValue(LabelFileSize, msg::kNameSize, sizeText);
    ShowValue(LabelLastAddr, msg::kNameLastAddress, lastText);
    // Addresses are signed 32-bit: past the first 2 GiB nothing can be summed,
    // which the user learns here rather than from a refused address.
    constexpr std::int64_t kLastReachable = std::numeric_limits<std::int32_t>::max();
    LabelAddrLimit->SetCaption(size > kLastReachable + 1
                                   ? Text(TextId::kSummableUpTo, {FormatHex(kLastReachable)})
                                   : std::string());
}

void TFormKestrum::ShowChecksums(std::optional<std::int64_t> total) {
    for (std::size_t i = 0; i < kChecksumForms.size(); ++i) {
        const TChecksumForm& form = kChecksumForms[i];
        ShowValue(LabelCksum[i], std::string(form.Name),
                  total ? FormatChecksum(*total, form) : std::string());
    }
}

}  // namespace kestrum
