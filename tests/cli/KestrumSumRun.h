// Running the built kestrum-sum in a test: its exit code and both outputs,
// with Windows' CR LF line ends checked and taken back to LF.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"

namespace kestrum {

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The cases are written with LF; on Windows every line must end with CR LF.
inline std::string WithLf(const std::string& written) {
    if (!KESTRUM_CRLF) {
        return written;
    }
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\n' && (i == 0 || written[i - 1] != '\r')) {
            ADD_FAILURE() << "a line without CR LF in: " << written;
        }
        if (written[i] != '\r' || i + 1 >= written.size() || written[i + 1] != '\n') {
            text += written[i];
        }
    }
    return text;
}

// Runs kestrum-sum with exactly these arguments, no shell in between;
// standard output goes to stdoutPath when one is given.
inline TRun RunKestrumSum(const test::TempDir& dir, const std::vector<std::string>& args,
                          const std::string& stdoutPath = "") {
    const std::string outPath = stdoutPath.empty() ? dir.Path("stdout") : stdoutPath;
    const std::string errPath = dir.Path("stderr");
    TRun run;
    run.exitCode = test::RunProgram(KESTRUM_SUM_PATH, args, outPath, errPath);
    if (stdoutPath.empty()) {  // a device such as /dev/full is not read back
        run.out = WithLf(test::ReadText(outPath));
    }
    run.err = WithLf(test::ReadText(errPath));
    return run;
}

}  // namespace kestrum
