#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// Decoded blocks come from malloc.
struct SFreeBlock
{
    void operator()(unsigned char* block) const { std::free(block); }
};
using DecodedBlock = std::unique_ptr<unsigned char, SFreeBlock>;

// The asset root in a temporary folder of the test's own, read through the platform's file access.
class CImageFileTest : public ::testing::Test
{
protected:
    CImageFileTest()
        : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()), fileIO(std::make_unique<OSXFileIO>())
    {
    }

    void TearDown() override
    {
        fileIO.reset();
        CLogging::DestroySingleton();
    }

    // Writes a file below the asset root and gives the name to open it by.
    std::string WriteAsset(const std::string& name, const std::string& bytes) const
    {
        folder.WriteFile("resources/" + name, bytes);
        return name;
    }

    // Whether some logged line holds the text.
    static bool Logged(const CCaptureLog& log, const std::string& text)
    {
        for (const std::string& line : log.lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    std::unique_ptr<CBaseFileIO> fileIO;
};
