// Names every member that the contract headers mark as the backend's part, so
// that a backend lacking one fails to build (this program's link names it),
// also a member that neither the program nor another test calls. Never run.
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

namespace kestrum::test {

void NameEveryBackendPart(TForm& form, TLabel& label, TEdit& edit, TButton& button, TBevel& bevel,
                          TRadioGroup& group, TComboBox& combo);

void NameEveryBackendPart(TForm& form, TLabel& label, TEdit& edit, TButton& button, TBevel& bevel,
                          TRadioGroup& group, TComboBox& combo) {
    TControl& control = label;
    control.SetName("");
    control.SetBounds(0, 0, 0, 0);
    (void)control.Left(), (void)control.Top(), (void)control.Width(), (void)control.Height();
    control.SetTabOrder(0);
    control.SetFontColor(clRed);
    control.SetFontBold(true);
    control.SetFontHeight(0);
    control.SetEnabled(control.Enabled());
    control.SetVisible(control.Visible());
    (void)control.Focused();
    control.SetFocus();
    (void)TControl::FromNative(nullptr);

    delete new TLabel(&form);
    label.SetCaption(label.Caption());
    label.SetSelectable(true);
    label.SetAccessibleName("");
    label.SetFitWidth(0);

    delete new TEdit(&form);
    edit.SetText(edit.Text());

    delete new TButton(&form);
    button.SetCaption(button.Caption());
    button.SetDefault(true);
    button.SetCancel(true);
    button.Click();

    delete new TProgressBar(&form);

    delete new TBevel(&form);
    bevel.SetShape(TBevelShape::bsBox);

    delete new TRadioGroup(&form);
    group.SetCaption(group.Caption());
    group.SetItems({});

    delete new TComboBox(&form, TComboBoxStyle::csDropDownList);
    combo.Items().Clear();
    combo.SetText(combo.Text());
    combo.SetItemIndex(combo.ItemIndex());
    combo.SetItemHeight(combo.ItemHeight());

    delete new TForm();
    form.SetCaption(form.Caption());
    form.SetPosition(0, 0);
    form.SetClientSize(form.ClientWidth(), form.ClientHeight());
    form.SetFixedSingleBorder();
    form.SetColor(clBtnFace);
    form.SetFont("", 0);
    form.SetCursor(TCursor::crDefault);
    form.SetInputBlocked(form.InputBlocked());
    form.Post({});
    (void)form.Visible();

    delete new TTimer(&form);
    Application->SetDesktopEntry("", "");
}

}  // namespace kestrum::test
