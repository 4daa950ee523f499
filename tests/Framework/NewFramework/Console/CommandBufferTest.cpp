#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Console/CommandBuffer.h"
#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "tests/Framework/NewFramework/Console/ConsoleLogCapture.h"

namespace
{
ConsoleVariable g_first("test.buffer.first", "Written by the command buffer tests", "0");
ConsoleVariable g_second("test.buffer.second", "Written by the command buffer tests", "0");

class CommandBufferTest : public ConsoleTestBase
{
protected:
    void SetUp() override
    {
        ConsoleTestBase::SetUp();
        cmd_buffer::clear();
        cvar::set(&g_first, "0");
        cvar::set(&g_second, "0");
    }
    void TearDown() override
    {
        cmd_buffer::clear();
        ConsoleTestBase::TearDown();
    }
};
} // namespace

TEST_F(CommandBufferTest, RunsEveryLineInOrderInOneFrame)
{
    // The first two lines write the same variable, so the result shows their order.
    cmd_buffer::add_text("set test.buffer.first 1\nset test.buffer.first 2\r\nset test.buffer.second 3");
    cmd_buffer::execute_buffer();

    EXPECT_EQ(g_first.GetString(), "2");
    EXPECT_EQ(g_second.GetString(), "3"); // text without a line end runs too
    EXPECT_EQ(cmd_buffer::g_cmd_length, 0u);
    EXPECT_TRUE(capture->lines.empty()); // the empty line between \r and \n does nothing
}

TEST_F(CommandBufferTest, RefusesTextThatWouldOverflow)
{
    const std::string big = std::string(15999, ' ') + "\n";
    cmd_buffer::add_text(big.c_str());
    cmd_buffer::add_text("set test.buffer.first 1\n"); // 16024 bytes would still fit
    EXPECT_EQ(cmd_buffer::g_cmd_length, 16024u);

    const std::string rest(16383 - 16024, ' ');
    cmd_buffer::add_text(rest.c_str()); // exactly full
    EXPECT_EQ(cmd_buffer::g_cmd_length, 16383u);

    cmd_buffer::add_text("x");
    EXPECT_EQ(cmd_buffer::g_cmd_length, 16383u);
    EXPECT_LOGGED("command buffer overflow, ignoring add_text()");

    cmd_buffer::execute_buffer();
    EXPECT_EQ(g_first.GetString(), "1");
}
