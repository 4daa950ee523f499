#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "tests/Support/CaptureLog.h"

// Keeps every line logged while a console test runs.
class ConsoleTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        capture.emplace();
    }
    void TearDown() override
    {
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
    }

    // The logged lines reduced to their messages: an error line ends with its message,
    // after the source position.
    std::vector<std::string> Messages(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> found;
        for (size_t i = 0; i < capture->lines.size(); ++i)
        {
            const std::string& line = capture->lines[i];
            const std::string& message = i < expected.size() ? expected[i] : std::string();
            const bool ends = line.size() > message.size() &&
                              line.compare(line.size() - message.size() - 1, std::string::npos, " " + message) == 0;
            found.push_back(ends ? message : line);
        }
        return found;
    }

    std::optional<CCaptureLog> capture;
};

// Asserts the console logged exactly these messages, in order.
#define EXPECT_LOGGED(...)                                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        const std::vector<std::string> expected_ = {__VA_ARGS__};                                                      \
        EXPECT_EQ(Messages(expected_), expected_);                                                                     \
    } while (false)
