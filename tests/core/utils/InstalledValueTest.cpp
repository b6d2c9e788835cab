/*
 * Checks the rule for a value that several owners can install at once: readers see the one
 * installed last among the owners still alive, and the default value when there is none. The
 * owners are destroyed in different orders, and the shared current value is read after each step.
 */
#include "core/utils/InstalledValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

struct Tuning {
    std::string name = "default";
};
using Installed = core::InstalledValue<Tuning>;

// Held by pointer, so that owners can go in orders that nested scopes would not allow.
std::unique_ptr<Installed> install(const std::string& name) { return std::make_unique<Installed>(Tuning{name}); }

} // namespace

TEST(InstalledValue, TheLatestOwnerStillAliveIsInForceWhateverOrderTheyGoIn)
{
    EXPECT_FALSE(Installed::installed());
    EXPECT_EQ(Installed::current().name, "default");

    // Each row: which of three owners go, in order, and what readers see after each.
    struct Row {
        const char* what;
        int order[3];
        const char* seen[3];
    };
    const Row rows[] = {
        {"last in, first out", {2, 1, 0}, {"b", "a", "default"}},
        {"the first goes first", {0, 1, 2}, {"c", "c", "default"}},
        {"the middle one goes first", {1, 2, 0}, {"c", "a", "default"}},
        {"the latest goes between the others", {0, 2, 1}, {"c", "b", "default"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The list is evaluated from left to right, so "c" is the latest.
        std::unique_ptr<Installed> owners[3] = {install("a"), install("b"), install("c")};
        EXPECT_EQ(Installed::current().name, "c");
        for (int i = 0; i < 3; ++i) {
            owners[row.order[i]].reset();
            EXPECT_EQ(Installed::current().name, row.seen[i]) << "after owner " << row.order[i] << " went";
        }
        // Leaves nothing installed for the next row.
        EXPECT_FALSE(Installed::installed());
    }
}

TEST(InstalledValue, AChangeThroughTheOwnerIsSeenAtOnceAndGoesWithIt)
{
    std::optional<Installed> owner(std::in_place);
    owner->value().name = "changed";
    EXPECT_EQ(Installed::current().name, "changed");
    owner.reset();
    EXPECT_EQ(Installed::current().name, "default") << "the next reader starts from the defaults";
}
