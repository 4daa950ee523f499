#pragma once

#include <memory>

#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CAchievementScoreInterface;
class CApp;
class CBaseFileIO;
class CBaseKeyboard;
class CConnectionManager;
class CDebugStream;
class CDebugXml;
class CEventManager;
class CEveryplayInterface;
class CFacebookInterface;
class CFontManager;
class CInput;
class CLegacyNetConnectionManager;
class CLegacyNetworkQueue;
class CLoc;
class CMusicManager;
class CScreenManager;
class CSoundManager;
class CStoreInterface;
class CTextureLoader;
class CTextureManager;
class CTransitions;
class IHttpRequestManager;
class ITapStream;
class ScriptingSystem;

// The engine services as one record of non-owning pointers: the application fills it and every
// screen keeps a copy. Copies share the connection manager.
class IBasePointers
{
public:
    IBasePointers() = default;

    // Makes every entry equal to the other record's.
    void CopyFrom(const IBasePointers& other);
    void CopyTo(IBasePointers& other) const;

    CTextureManager* m_pTextureManager = nullptr;
    CTextureLoader* m_pTextureLoader = nullptr;
    CInput* m_pInput = nullptr;
    CApp* m_pApp = nullptr;
    CFontManager* m_pFontManager = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CScreenManager* m_pScreenManager = nullptr;
    CSoundManager* m_pSoundManager = nullptr;
    CMusicManager* m_pMusicManager = nullptr;
    CTransitions* m_pTransitions = nullptr;
    CStoreInterface* m_pStoreInterface = nullptr;
    CAchievementScoreInterface* m_pAchievementInterface = nullptr;
    CDebugXml* m_pDebugXml = nullptr;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;                    // null until real-time networking starts
    CLegacyNetConnectionManager* m_pLegacyConnectionManager = nullptr; // null unless that transport is chosen
    std::shared_ptr<CConnectionManager> m_pConnectionManager;          // empty unless that transport is chosen
    CFacebookInterface* m_pSocialInterface = nullptr;
    CEveryplayInterface* m_pEveryplayInterface = nullptr; // set by the game before pre-render initialisation
    IHttpRequestManager* m_pHttpRequestManager = nullptr;
    CPrivateGameManager* m_pPrivateGameManager = nullptr;
    CDebugStream* m_pDebugStream = nullptr; // always null
    CLoc* m_pLoc = nullptr;
    CBaseKeyboard* m_pKeyboard = nullptr; // screens that need text input make their own keyboard
    CEventManager* m_pEventManager = nullptr;
    ITapStream* m_pTapStream = nullptr;
    ScriptingSystem* m_pScriptingSystem = nullptr;
};
