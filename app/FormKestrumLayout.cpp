// The window's controls at their design positions, sizes and texts (pixels at
// 96 dpi), in the order the fields are declared. The window has a fixed size,
// so the bottom row's anchors and the bevel's bottom alignment would never
// move anything: the bounds are final.
#include <algorithm>
#include <string>
#include <vector>

#include "app/FormKestrum.h"

namespace kestrum {

namespace {

template <class T>
T* Place(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* control = new T(parent);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

TLabel* PlaceLabel(TWinControl* parent, const char* name, int left, int top, int width,
                   const std::string& caption) {
    TLabel* label = Place<TLabel>(parent, name, left, top, width, 15);
    label->SetAutoSize(true);
    label->SetCaption(caption);
    return label;
}

TRadioGroup* PlaceRadioGroup(TWinControl* parent, const char* name, int left, int top, int width,
                             const std::string& caption, int columns,
                             const std::vector<std::string>& items) {
    TRadioGroup* group = Place<TRadioGroup>(parent, name, left, top, width, 49);
    group->SetCaption(caption);
    group->SetColumns(columns);
    group->SetItems(items);
    group->SetItemIndex(0);
    return group;
}

TButton* PlaceButton(TWinControl* parent, const char* name, int left, int top, int width,
                     const std::string& caption) {
    TButton* button = Place<TButton>(parent, name, left, top, width, 25);
    button->SetCaption(caption);
    return button;
}

TEdit* PlaceEdit(TWinControl* parent, const char* name, int left, int top) {
    TEdit* edit = Place<TEdit>(parent, name, left, top, 185, 23);
    edit->SetText("0");
    return edit;
}

// The hexadecimal total and its caption, at their design places; the gap
// that a total keeps to what is right of it.
constexpr int kHexCaptionLeft = 320, kHexTotalLeft = 360;
constexpr int kTotalGap = 8;

}  // namespace

void TFormKestrum::CreateControls() {
    SetName("FormKestrum");
    SetCaption("FormKestrum");
    SetPosition(192, 107);
    // Wider than the design by the column of the CRC and the check.
    SetClientSize(848, 342);
    SetFixedSingleBorder();
    SetColor(clBtnFace);
    SetFont("MS UI Gothic", 15);
    SetFontColor(clWindowText);

    HCBoxTgtFile = Place<THistoryComboBox>(this, "HCBoxTgtFile", 72, 16, 225, 23);
    HCBoxTgtFile->SetItemHeight(15);
    HCBoxTgtFile->SetHistoryCount(10);
    HCBoxTgtFile->SetRegKey("Software\\ORVELT\\Kestrum\\");
    HCBoxTgtFile->SetSubKey("TgtFNameHistory");

    LabelFName = PlaceLabel(this, "LabelFName", 16, 16, 50, msg::kCaptionFile);
    RGroupEndian = PlaceRadioGroup(this, "RGroupEndian", 16, 48, 281, msg::kCaptionEndian, 2,
                                   {msg::kItemBig, msg::kItemLittle});
    RGroupUnit = PlaceRadioGroup(this, "RGroupUnit", 16, 112, 283, msg::kCaptionUnit, 3,
                                 {msg::kItemUnit1, msg::kItemUnit2, msg::kItemUnit4});
    LabelBeginAddr = PlaceLabel(this, "LabelBeginAddr", 16, 176, 82, msg::kCaptionBegin);
    EditBeginAddr = PlaceEdit(this, "EditBeginAddr", 112, 176);
    LabelEndAddr = PlaceLabel(this, "LabelEndAddr", 16, 232, 82, msg::kCaptionEnd);
    EditEndAddr = PlaceEdit(this, "EditEndAddr", 112, 232);
    LabelBeginData = PlaceLabel(this, "LabelBeginData", 112, 208, 5, "");
    LabelEndData = PlaceLabel(this, "LabelEndData", 112, 264, 5, "");

    ButtonGo = PlaceButton(this, "ButtonGo", 16, 300, 97, msg::kButtonSum);
    ButtonGo->SetDefault(true);

    Bevel1 = Place<TBevel>(this, "Bevel1", 0, 288, 489, 54);
    Bevel1->SetShape(TBevelShape::bsTopLine);

    ButtonBrowse = PlaceButton(this, "ButtonBrowse", 312, 16, 75, msg::kButtonBrowse);

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName("OpenDialog");

    Label6 = PlaceLabel(this, "Label6", 144, 300, 29, "Dec:");
    LabelSumDec = PlaceLabel(this, "LabelSumDec", 184, 300, 7, "");
    LabelSumDec->SetFontBold(true);
    Label7 = PlaceLabel(this, "Label7", kHexCaptionLeft, 300, 28, "Hex:");
    LabelSumHex = PlaceLabel(this, "LabelSumHex", kHexTotalLeft, 300, 7, "");
    LabelSumHex->SetFontBold(true);

    ButtonAbout = PlaceButton(this, "ButtonAbout", 400, 16, 75, msg::kButtonAbout);
    RGroupSign = PlaceRadioGroup(this, "RGroupSign", 312, 112, 161, msg::kCaptionSign, 2,
                                 {msg::kItemUnsigned, msg::kItemSigned});

    // Every total fits between its caption and the next control: a long one
    // is drawn smaller rather than run into "Hex:" or off the window (and
    // where even the legible floor is too wide, "Hex:" makes room: see
    // LabelSumDecResize).
    LabelSumDec->SetFitWidth(kHexCaptionLeft - kTotalGap - LabelSumDec->Left());
    LabelSumHex->SetFitWidth(ClientWidth() - kTotalGap - LabelSumHex->Left());
    // The same for the captions of the file field and the address edits, where
    // a stand-in font is wider than the design's.
    LabelFName->SetFitWidth(HCBoxTgtFile->Left() - LabelFName->Left());
    LabelBeginAddr->SetFitWidth(EditBeginAddr->Left() - LabelBeginAddr->Left());
    LabelEndAddr->SetFitWidth(EditEndAddr->Left() - LabelEndAddr->Left());
    CreateInfoControls();
    CreateImageControls();
    CreateCrcControls();

    // The totals and the previewed bytes are there to be copied.
    for (TLabel* label : {LabelSumDec, LabelSumHex, LabelBeginData, LabelEndData}) {
        label->SetSelectable(true);
    }

    HCBoxTgtFile->SetTabOrder(0);
    ButtonBrowse->SetTabOrder(1);
    RGroupEndian->SetTabOrder(2);
    ButtonAbout->SetTabOrder(3);
    RGroupUnit->SetTabOrder(4);
    RGroupSign->SetTabOrder(5);
    EditBeginAddr->SetTabOrder(6);
    EditEndAddr->SetTabOrder(7);
    ButtonGo->SetTabOrder(8);
}

// A decimal total too wide for its place even at the legible floor (a long
// negative one, in a wide font) is neither cut nor drawn smaller: "Hex:" and
// the hexadecimal total move right by as much as it needs, and go back to
// their design places once a total fits again.
void TFormKestrum::LabelSumDecResize() {
    const int captionLeft =
        std::max(kHexCaptionLeft, LabelSumDec->Left() + LabelSumDec->Width() + kTotalGap);
    const int totalLeft = captionLeft + (kHexTotalLeft - kHexCaptionLeft);
    if (captionLeft == Label7->Left()) {
        return;
    }
    Label7->SetBounds(captionLeft, Label7->Top(), Label7->Width(), Label7->Height());
    LabelSumHex->SetBounds(totalLeft, LabelSumHex->Top(), LabelSumHex->Width(),
                           LabelSumHex->Height());
    LabelSumHex->SetFitWidth(ClientWidth() - kTotalGap - totalLeft);
}

}  // namespace kestrum
