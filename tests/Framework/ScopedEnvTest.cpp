#include "tests/Support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kScopedVariable = "KESH5_SCOPED_ENV_TEST";

std::string ScopedValue()
{
    const char* value = std::getenv(kScopedVariable);
    return value != nullptr ? value : "(unset)";
}
} // namespace

TEST(ScopedEnvTest, GuardsEndingInAnyOrderLeaveTheValueFromBeforeTheFirst)
{
    // Each row: whether the variable was set before, and the order the three guards end in.
    const struct
    {
        const char* before;
        std::vector<int> endOrder;
    } rows[] = {
        {"original", {2, 1, 0}}, // nested: the newest ends first
        {"original", {0, 1, 2}}, // a list cleared front to back
        {"original", {1, 0, 2}}, {nullptr, {0, 1, 2}}, {nullptr, {0, 2, 1}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.before != nullptr ? row.before : "(unset)") + " ending " +
                     testing::PrintToString(row.endOrder));
        if (row.before != nullptr)
            setenv(kScopedVariable, row.before, 1);
        else
            unsetenv(kScopedVariable);
        std::vector<std::unique_ptr<CScopedEnv>> guards;
        for (const char* value : {"first", "second", "third"})
            guards.push_back(std::make_unique<CScopedEnv>(kScopedVariable, value));
        EXPECT_EQ(ScopedValue(), "third");

        // While some guards live, the newest of them decides.
        std::vector<int> alive = {0, 1, 2};
        const char* names[] = {"first", "second", "third"};
        for (int index : row.endOrder)
        {
            guards[static_cast<size_t>(index)].reset();
            alive.erase(std::remove(alive.begin(), alive.end(), index), alive.end());
            if (!alive.empty())
            {
                EXPECT_EQ(ScopedValue(), names[alive.back()]) << "after guard " << index << " ended";
            }
        }
        EXPECT_EQ(ScopedValue(), row.before != nullptr ? row.before : "(unset)");
    }
    unsetenv(kScopedVariable);
}

TEST(ScopedEnvTest, AGuardMayUnsetAndTheOldValueReturns)
{
    setenv(kScopedVariable, "kept", 1);
    {
        CScopedEnv unset(kScopedVariable, nullptr);
        EXPECT_EQ(ScopedValue(), "(unset)");
        {
            CScopedEnv inner(kScopedVariable, "inner");
            EXPECT_EQ(ScopedValue(), "inner");
        }
        EXPECT_EQ(ScopedValue(), "(unset)");
    }
    EXPECT_EQ(ScopedValue(), "kept");
    unsetenv(kScopedVariable);
}
