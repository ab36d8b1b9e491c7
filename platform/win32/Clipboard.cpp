// The clipboard over the Win32 clipboard functions, as UTF-16 text.
#include "platform/Clipboard.h"

#include <cstring>

#include "platform/win32/SystemHeader.h"
#include "platform/win32/WideText.h"

namespace kestrum {

void SetClipboardText(const std::string& text) {
    std::wstring wide;
    for (wchar_t c : win32::Widen(text)) {
        if (c == L'\n' && (wide.empty() || wide.back() != L'\r')) {
            wide += L'\r';
        }
        wide += c;
    }
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) {
        return;
    }
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);  // the clipboard took it only on success
    }
    CloseClipboard();
}

}  // namespace kestrum
