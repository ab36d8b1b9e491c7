// The controls of the platform layer, named after the classic desktop class
// library that the program was first written for. This header includes no
// toolkit header: Qt 6 Widgets (platform/qt/) and Win32 (platform/win32/) stand
// behind it, and the rules that need no toolkit live once in platform/common/.
//
// Each class marks the members that every window backend defines ("the
// backend's part"); platform/common/ defines the rest once (its part), or the
// header itself. platform/common/Backend.h declares the backend's free
// functions.
//
// Ownership: a control is created with `new` and its parent owns and destroys
// it, so a form keeps plain pointers to its controls.
// Events: a handler that throws never reaches the toolkit's event loop; the
// layer catches the failure at the handler's edge and shows it in the
// application's standard exception display (Application->ShowException).
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

using TNotifyEvent = std::function<void()>;

// Colours as the classic library encodes them: 0x00BBGGRR, or a system colour
// with the high bit set.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
// A system colour follows the desktop's scheme; its low byte says which.
constexpr bool IsSystemColor(TColor color) {
    return (color & 0x80000000u) != 0;
}

enum class TBevelShape { bsBox, bsTopLine };

class TWinControl;

// Anything owned by another component, with a name (the toolkit's object name).
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name);

protected:
    // The components this one owns, in creation order.
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return owned_; }
    // Destroys the owned components, last created first.
    void DestroyComponents();

private:
    friend class TApplication;
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> owned_;
};

// A visible control. Positions and sizes are pixels at 96 dpi.
class TControl : public TComponent {
public:
    // ---- the backend's part
    ~TControl() override;

    void SetName(const std::string& name) override;
    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetTabOrder(int order);  // position among its parent's focusable controls
    void SetFontColor(TColor color);
    void SetFontBold(bool bold);
    // The character height of this control's font in pixels at 96 dpi, for a
    // text that needs a smaller size than the form's; the family stays the form's.
    void SetFontHeight(int pixels);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The control's own visibility (a control on a hidden form stays unseen
    // anyway); a hidden control takes no input. Forms use Show and Hide.
    bool Visible() const;
    void SetVisible(bool visible);
    // Whether the keyboard focus is in the control (in one of its parts, for a
    // radio group or a combo box), and giving it there (a radio group's to its
    // selected item).
    bool Focused() const;
    void SetFocus();
    // The text shown beside the pointer when it rests on the control (a
    // tooltip); empty shows none.
    void SetHint(const std::string& hint);
    // The control behind a toolkit object made by this layer, or null.
    static TControl* FromNative(const void* native);

    // ---- platform/common's part
    TColor FontColor() const;
    std::string Hint() const { return hint_; }

    // The toolkit's object behind the control (a QWidget* under Qt, an HWND
    // under Win32); for the backend and its tests only.
    void* NativeHandle() const { return native_; }
    int TabOrder() const { return tabOrder_; }

    // What the backend keeps for each control besides its native object; only
    // the backend defines it.
    struct Peer;

protected:
    TControl(TWinControl* parent, void* native);  // the backend's
    void* native_;
    TColor fontColor_ = clWindowText;
    std::string hint_;

private:
    std::unique_ptr<Peer> peer_;
    int tabOrder_ = -1;
};

// A control that holds other controls.
class TWinControl : public TControl {
protected:
    using TControl::TControl;
};

class TLabel : public TControl {
public:
    // ---- the backend's part
    explicit TLabel(TWinControl* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);  // also the accessible name
    void SetSelectable(bool selectable);          // text can be selected with the mouse and copied
    // What screen readers announce instead of the caption (a value with its
    // meaning, "sum8: 3F"); empty goes back to the caption.
    void SetAccessibleName(const std::string& name);
    // For an auto-sized label: a caption wider than width pixels is drawn in a
    // smaller font that fits it, down to a legible floor, bottom-aligned in the
    // line height of the full font so that it stays on its row. A caption too
    // wide even at the floor is drawn whole at the floor, wider than width. 0
    // never shrinks.
    void SetFitWidth(int width);
    // The legible floor: the smallest character height, in pixels at 96 dpi,
    // that a caption is shrunk to.
    static constexpr int kSmallestFitHeight = 11;

    // ---- platform/common's part
    void SetAutoSize(bool autoSize);  // the label sizes itself to its text
    // Fires when an auto-sized label's size changes as it fits its text (a
    // new caption, font, fit width or dpi), so that what sits beside it can
    // make room.
    TNotifyEvent OnResize;

private:
    void FitToText();  // the backend's
    void Refit();      // FitToText, then OnResize if the size changed
    bool autoSize_ = false;
    int fitWidth_ = 0;
    std::string accessibleName_;
};

class TEdit : public TControl {
public:
    // ---- the backend's part
    explicit TEdit(TWinControl* parent);
    std::string Text() const;
    void SetText(const std::string& text);  // fires OnChange when the text changes
    TNotifyEvent OnChange;                  // every change of the text, by user or code
};

class TButton : public TControl {
public:
    // ---- the backend's part
    explicit TButton(TWinControl* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);  // "&" marks the accelerator
    // The default button runs when Enter is pressed in an edit or combo box of its form.
    void SetDefault(bool isDefault);
    // The cancel button runs when Esc is pressed anywhere in its form, while it
    // is enabled and visible.
    void SetCancel(bool isCancel);
    void Click();  // as if the user clicked it

    // ---- platform/common's part
    bool Default() const;
    bool Cancel() const { return cancel_; }
    TNotifyEvent OnClick;

private:
    bool default_ = false;
    bool cancel_ = false;
};

// A bar that fills from the left as a task goes from 0 to Max; no text.
class TProgressBar : public TControl {
public:
    explicit TProgressBar(TWinControl* parent);  // the backend's

    // ---- platform/common's part
    int Max() const { return max_; }
    void SetMax(int max);  // below 1 becomes 1; the position is kept within it
    int Position() const { return position_; }
    void SetPosition(int position);  // kept within 0..Max

private:
    void Show();  // the backend's: hands max_ and position_ to the toolkit
    int max_ = 100;
    int position_ = 0;
};

class TBevel : public TControl {
public:
    // ---- the backend's part
    explicit TBevel(TWinControl* parent);
    void SetShape(TBevelShape shape);
};

class TRadioGroup : public TWinControl {
public:
    // ---- the backend's part
    explicit TRadioGroup(TWinControl* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetItems(const std::vector<std::string>& items);

    // ---- platform/common's part
    int ItemCount() const;
    void SetColumns(int columns);
    int ItemIndex() const;  // -1 when nothing is selected
    // Below -1 becomes -1, beyond the last item becomes the last item. Fires
    // OnClick when the selection changes.
    void SetItemIndex(int index);
    TNotifyEvent OnClick;  // every change of the selection, by user or code

private:
    // The backend's: places item i at RadioCell(i, ...).
    void Arrange();
    // The backend's part of SetItemIndex: checks button index (none for -1),
    // which reaches Selected.
    void CheckItem(int index);
    void Selected(int index);  // a button was checked, by user or code
    std::vector<std::string> items_;
    int columns_ = 1;
    int index_ = -1;
};

// The item list of a combo box.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Add(const std::string& s) = 0;
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;  // the combo box keeps its text
};

// csDropDown: an edit field with a drop-down list, the user may type any text.
// csDropDownList: the list's items are the only choices; typed characters
// choose nothing but an item that starts with them, never become the text.
enum class TComboBoxStyle { csDropDown, csDropDownList };

// A drop-down combo box, with its TStrings. The style is chosen when the box is
// made, as the system's control needs it then.
class TComboBox : public TWinControl {
public:
    // ---- the backend's part
    explicit TComboBox(TWinControl* parent, TComboBoxStyle style = TComboBoxStyle::csDropDown);
    ~TComboBox() override;
    TStrings& Items();
    // A list-only box's text is its chosen item's, or empty.
    std::string Text() const;
    // Does not fire OnChange. A list-only box chooses the item with exactly
    // this text, or none.
    void SetText(const std::string& text);
    int ItemIndex() const;
    void SetItemIndex(int index);  // selects and shows the item; does not fire OnChange
    int ItemHeight() const;
    void SetItemHeight(int height);
    // Fires when the user types in the box or picks an entry; changes made by
    // code (SetText, SetItemIndex, Items()) do not fire it.
    TNotifyEvent OnChange;

    // ---- platform/common's part
    TComboBoxStyle Style() const { return style_; }

private:
    std::unique_ptr<TStrings> items_;
    int itemHeight_ = 0;
    TComboBoxStyle style_;
};

}  // namespace kestrum
