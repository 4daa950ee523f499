#include "Framework/NewFramework/Console/ConsoleTextureHandler.h"

IConsoleTextureHandler* IConsoleTextureHandler::s_pInstance = nullptr;

void IConsoleTextureHandler::SetInstance(IConsoleTextureHandler* handler)
{
    s_pInstance = handler;
}

IConsoleTextureHandler* IConsoleTextureHandler::GetInstance()
{
    return s_pInstance;
}
