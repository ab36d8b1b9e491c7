// The open-file dialog of the platform layer.
#pragma once

#include <functional>
#include <string>

#include "platform/Controls.h"

namespace kestrum {

class TOpenDialog : public TComponent {
public:
    using ExecuteHook = std::function<bool(std::string& fileName)>;

    explicit TOpenDialog(TComponent* owner);
    std::string FileName() const;
    void SetFileName(const std::string& fileName);
    // Runs the modal dialog, starting at FileName. No filter, no title, no
    // initial folder; resizable; no read-only check box; the chosen file need
    // not exist. Returns false when the user cancels; otherwise FileName holds
    // the choice.
    bool Execute();

    // Replaces every dialog for tests: the hook gets the current file name,
    // may change it, and returns what Execute returns. Empty restores the dialog.
    static void SetExecuteHook(ExecuteHook hook);

private:
    std::string fileName_;
};

}  // namespace kestrum
