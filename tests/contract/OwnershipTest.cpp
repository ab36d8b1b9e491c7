// Who destroys a component: its owner, last created first, or whoever deletes
// it directly, after which the owner no longer holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Forms.h"

namespace kestrum {
namespace {

using Log = std::vector<std::string>;

// A component of the given class that writes its name to the log when destroyed.
template <class Base>
class Logged : public Base {
public:
    template <class Parent>
    Logged(Parent* parent, Log& log, std::string name)
        : Base(parent), log_(log), name_(std::move(name)) {}
    ~Logged() override { log_.push_back(name_); }

private:
    Log& log_;
    std::string name_;
};
using LoggedLabel = Logged<TLabel>;
using LoggedDialog = Logged<TOpenDialog>;
using LoggedRadioGroup = Logged<TRadioGroup>;

TEST(Ownership, TheOwnerDestroysItsComponentsLastCreatedFirst) {
    Log log;
    {
        TForm form;
        new LoggedLabel(&form, log, "first");
        auto* group = new LoggedRadioGroup(&form, log, "group");
        new LoggedLabel(group, log, "inside");
        new LoggedDialog(&form, log, "dialog");
        EXPECT_EQ(group->Owner(), &form);
    }
    // A control logs before its base destroys its own children.
    EXPECT_EQ(log, (Log{"dialog", "group", "inside", "first"}));
}

TEST(Ownership, AComponentDeletedDirectlyLeavesItsOwner) {
    Log log;
    {
        TForm form;
        new LoggedLabel(&form, log, "kept");
        auto* group = new LoggedRadioGroup(&form, log, "group");
        new LoggedLabel(group, log, "inside");
        auto* dialog = new LoggedDialog(&form, log, "dialog");
        auto* edit = new TEdit(&form);
        delete dialog;
        delete group;  // takes its own child along
        delete edit;
        EXPECT_EQ(log, (Log{"dialog", "group", "inside"}));
        new LoggedLabel(&form, log, "late");
    }
    EXPECT_EQ(log, (Log{"dialog", "group", "inside", "late", "kept"}));
}

TEST(Ownership, AControlWithoutParentIsTheCallersToDelete) {
    Log log;
    auto* label = new LoggedLabel(static_cast<TWinControl*>(nullptr), log, "alone");
    EXPECT_EQ(label->Owner(), nullptr);
    label->SetCaption("text");
    delete label;
    EXPECT_EQ(log, Log{"alone"});
}

}  // namespace
}  // namespace kestrum
