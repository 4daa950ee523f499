#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Console/ConsoleCommand.h"
#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "tests/Framework/NewFramework/Console/ConsoleLogCapture.h"

namespace
{
std::vector<std::string> Tokens(const std::string& line)
{
    CommandArgs args;
    cmd::tokenise(line, args);
    return std::vector<std::string>(args.tokens, args.tokens + args.count);
}

class ConsoleCommandTest : public ConsoleTestBase
{
protected:
    void SetUp() override
    {
        ConsoleTestBase::SetUp();
        cvar::set(cvar::get("render.no_batch"), "0");
    }
};
} // namespace

TEST(ConsoleTokeniseTest, SplitsAtWhiteSpaceAndHonoursQuotes)
{
    struct SCase
    {
        const char* line;
        std::vector<std::string> tokens;
    };
    const SCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"set render.no_batch 1", {"set", "render.no_batch", "1"}},
        {"  set\t\tx \r\n 1  ", {"set", "x", "1"}},
        {"set name \"two words\"", {"set", "name", "two words"}},
        {"a\"b\"c", {"a\"b\"c"}},         // a quote inside a token is part of it
        {"\"one\"two", {"one", "two"}},   // the next token starts right after the quote
        {"say \"\" x", {"say", "", "x"}}, // empty quotes make an empty token
        {"say \"never closed", {"say", "never closed"}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Tokens(row.line), row.tokens);
    }
}

TEST(ConsoleTokeniseTest, KeepsAtMostThirtyTwoTokens)
{
    std::string line;
    for (int word = 0; word < 40; ++word)
        line += "w" + std::to_string(word) + " ";
    const std::vector<std::string> tokens = Tokens(line);
    ASSERT_EQ(tokens.size(), 32u);
    EXPECT_EQ(tokens.front(), "w0");
    EXPECT_EQ(tokens.back(), "w31");
}

TEST(ConsoleTokeniseTest, CutsLinesTo2047Bytes)
{
    const std::string line = "cmd " + std::string(3000, 'x');
    const std::vector<std::string> tokens = Tokens(line);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].size(), 2047u - 4u);
}

TEST_F(ConsoleCommandTest, SetChangesTheVariableOnce)
{
    ConsoleVariable* noBatch = cvar::get("render.no_batch");
    ASSERT_NE(noBatch, nullptr);

    cmd::execute("set render.no_batch 1");
    EXPECT_EQ(noBatch->GetString(), "1");
    EXPECT_EQ(noBatch->GetInt(), 1);
    EXPECT_EQ(noBatch->GetFloat(), 1.0f);

    cmd::execute("set render.no_batch 1");
    EXPECT_EQ(noBatch->GetString(), "1");
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(ConsoleCommandTest, SetTakesAQuotedValueWhole)
{
    cmd::execute("set render.no_batch \"2 and more\"");
    ConsoleVariable* noBatch = cvar::get("render.no_batch");
    EXPECT_EQ(noBatch->GetString(), "2 and more");
    EXPECT_EQ(noBatch->GetInt(), 2);
}

TEST_F(ConsoleCommandTest, WrongUsesAreLoggedAsErrors)
{
    cmd::execute("help");
    cmd::execute("help set print");
    cmd::execute("help nothing_here");
    cmd::execute("help set");             // found: nothing to say
    cmd::execute("help render.no_batch"); // variables are found too
    cmd::execute("print");
    cmd::execute("print missing.var");
    cmd::execute("print render.no_batch");
    cmd::execute("set render.no_batch");
    cmd::execute("set missing.var 1");
    cmd::execute("no_such_command 1 2"); // unknown commands are ignored silently

    EXPECT_LOGGED("usage: help <NAME>", "usage: help <NAME>", "No command or variable found with name \"nothing_here\"",
                  "usage: print <VAR_NAME>", "variable \"missing.var\" doesn't exist", "usage: set <VAR_NAME> <VALUE>",
                  "variable \"missing.var\" doesn't exist");
    EXPECT_EQ(cvar::get("render.no_batch")->GetString(), "0");
}

TEST_F(ConsoleCommandTest, ListingCommandsRunQuietly)
{
    cmd::execute("list_var");
    cmd::execute("list_cmd");
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(ConsoleCommandTest, TheLastCommandRunIsFoundFirst)
{
    cmd::execute("list_var");
    ASSERT_NE(g_command_list_head, nullptr);
    EXPECT_STREQ(g_command_list_head->GetName(), "list_var");

    cmd::execute("print render.no_batch");
    EXPECT_STREQ(g_command_list_head->GetName(), "print");

    // Every command is still in the list exactly once.
    int count = 0;
    for (ConsoleCommand* command = g_command_list_head; command; command = command->GetNext())
        count += std::string(command->GetName()) == "list_var" ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_NE(cmd::get("unload_texture"), nullptr);
    EXPECT_EQ(cmd::get("Print"), nullptr); // names are case-sensitive
}
