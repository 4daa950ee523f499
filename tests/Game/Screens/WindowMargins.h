#pragma once

// The window grown by the given points around the design area while the object lives, then put
// back: how a test stands for a resized window without one.
#include <cstdint>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

class CTestWindowMargins
{
public:
    CTestWindowMargins(int32_t extraWidth, int32_t extraHeight)
    {
        CGlobalVariables* globals = CGlobalVariables::Instance();
        m_Prefer = globals->preferScreenSize;
        m_Width = globals->fullWidth.load();
        m_Height = globals->fullHeight.load();
        globals->preferScreenSize = false;
        globals->fullWidth = globals->screenWidth.load() + extraWidth;
        globals->fullHeight = globals->screenHeight.load() + extraHeight;
    }
    ~CTestWindowMargins()
    {
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->preferScreenSize = m_Prefer;
        globals->fullWidth = m_Width;
        globals->fullHeight = m_Height;
    }
    CTestWindowMargins(const CTestWindowMargins&) = delete;
    CTestWindowMargins& operator=(const CTestWindowMargins&) = delete;

private:
    bool m_Prefer = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
