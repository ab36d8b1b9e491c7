// The history's most-recently-used rule on a plain list (the combo box that
// keeps it is tested in tests/components).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/HistoryList.h"

namespace kestrum::test {
namespace {

TEST(HistoryListTest, TheNewEntryGoesOnTopOnceWithinTheCount) {
    using TList = std::vector<std::string>;
    struct Case {
        const char* what;
        TList before;
        int keep;
        TList after;
    };
    const Case cases[] = {
        {"an empty list", {}, 10, {"a"}},
        {"a new entry", {"b", "c"}, 10, {"a", "b", "c"}},
        {"already on top", {"a", "b"}, 10, {"a", "b"}},
        {"moved up from below", {"b", "a", "c"}, 10, {"a", "b", "c"}},
        {"every copy goes", {"a", "b", "a"}, 10, {"a", "b"}},
        {"the oldest falls off", {"b", "c", "d"}, 3, {"a", "b", "c"}},
        {"a count of zero keeps none", {"b"}, 0, {}},
        {"a negative count keeps none", {"b"}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TList entries = c.before;
        PrependToHistory(entries, "a", c.keep);
        EXPECT_EQ(entries, c.after);
    }
}

}  // namespace
}  // namespace kestrum::test
