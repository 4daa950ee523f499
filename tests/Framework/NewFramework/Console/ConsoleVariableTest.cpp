#include <gtest/gtest.h>

#include "Framework/NewFramework/Console/ConsoleVariable.h"

namespace
{
ConsoleVariable g_testValue("test.value", "A value the console tests write", "0");

class ConsoleVariableTest : public ::testing::Test
{
protected:
    void SetUp() override { cvar::set(&g_testValue, "0"); }
};
} // namespace

TEST_F(ConsoleVariableTest, DeclaredVariablesAreFoundByExactName)
{
    EXPECT_EQ(cvar::get("test.value"), &g_testValue);
    EXPECT_EQ(cvar::get("test.Value"), nullptr);
    EXPECT_EQ(g_testValue.GetString(), "0");

    bool listed = false;
    for (ConsoleVariable* variable = cvar::get_list(); variable; variable = variable->GetNext())
        listed = listed || variable == &g_testValue;
    EXPECT_TRUE(listed);
}

TEST_F(ConsoleVariableTest, SetStoresTextFloatAndInt)
{
    struct SCase
    {
        const char* text;
        float expectedFloat;
        int expectedInt;
    };
    const SCase cases[] = {
        {"1", 1.0f, 1},
        {"2.75", 2.75f, 2},
        {"-3", -3.0f, -3},
        {"abc", 0.0f, 0},
        {"7x", 7.0f, 7},
        {"", 0.0f, 0},                               // atof and atoi readings
        {"99999999999", 99999999999.0f, 2147483647}, // past the int range: clamped
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        cvar::set(&g_testValue, row.text);
        EXPECT_EQ(g_testValue.GetString(), row.text);
        EXPECT_FLOAT_EQ(g_testValue.GetFloat(), row.expectedFloat);
        EXPECT_EQ(g_testValue.GetInt(), row.expectedInt);
    }
}

TEST_F(ConsoleVariableTest, SetValueWritesWholeNumbersAsIntegers)
{
    struct SCase
    {
        float value;
        const char* text;
    };
    const SCase cases[] = {
        {2.0f, "2"}, {2.5f, "2.500000"}, {-4.0f, "-4"}, {0.0f, "0"}, {3e9f, "3000000000.000000"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        cvar::set_value(&g_testValue, row.value);
        EXPECT_EQ(g_testValue.GetString(), row.text);
    }
    cvar::set_integer(&g_testValue, -12);
    EXPECT_EQ(g_testValue.GetString(), "-12");
    EXPECT_EQ(g_testValue.GetInt(), -12);
}
