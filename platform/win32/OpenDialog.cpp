// The common open-file dialog behind TOpenDialog.
#include "platform/win32/ControlRecord.h"

#include <commdlg.h>

#include <vector>

#include "platform/common/Backend.h"

namespace kestrum::backend {

using namespace win32;

bool ExecuteOpenDialog(std::string& fileName) {
    // Room for a long path; the dialog starts at the previous choice.
    std::vector<wchar_t> buffer(32768, L'\0');
    const std::wstring start = Widen(fileName);
    if (start.size() < buffer.size()) {
        start.copy(buffer.data(), start.size());
    }
    TForm* main = Application->MainForm();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = main && main->Visible() ? Hwnd(*main) : nullptr;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    // The chosen file need not exist; no read-only check box; resizable. The
    // current folder stays, so relative names in the file field keep their meaning.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) {
        return false;
    }
    fileName = Narrow(buffer.data());
    return true;
}

}  // namespace kestrum::backend
