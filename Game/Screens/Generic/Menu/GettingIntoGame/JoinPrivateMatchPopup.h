#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageMatchmaking.h"
#include "Game/Events/SKUSettingsProcessed.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/PopupScreenBase.h"

class BRModuleMatchmaker;
class CColouredQuad;
class CFlashingButton;
class CSpinner;
class CTextObject;
struct BRError;

// The answer of the match look-up, sent by the popup to itself. The error lives only while the
// event is delivered (null on success).
class CCheckMatchDataEvent : public IEvent
{
public:
    // Made and destroyed where the JSON library is at hand (the match carries JSON metadata).
    CCheckMatchDataEvent(std::string code, BRMatch match, const BRError* error);
    ~CCheckMatchDataEvent() override;

    std::string m_sCode;
    const BRError* m_pError = nullptr;
    BRMatch m_Match;
};

// How a battle code is typed: the case the text input forces and its longest length.
struct SMatchCodeRules
{
    TextInputRules::Capitalisation capitalisation = TextInputRules::AllUpper;
    int32_t maxLength = -1; // no limit
};

// "JoinPrivateMatchPopup": the player types a friend's battle code; the popup refreshes the
// server settings, asks the match-maker which room the match uses and whether that room needs the
// club, then hands the code to matchmaking (`CPrivateMatchJoinedEvent`) and closes.
class CJoinPrivateMatchPopup : public CPopupScreenBase,
                               public ITextInputScreenDelegate,
                               public CObserver<CSKUSettingsProcessed>,
                               public CObserver<CCheckMatchDataEvent>
{
public:
    enum eJoinState : int32_t
    {
        JOIN_IDLE = 0,
        JOIN_UPDATING_ROOM_INFO = 1,
        JOIN_CHECKING_REQUIREMENTS = 2,
        JOIN_JOINING = 3
    };

    // The error texts by number: a match without a room, and a room nobody knows.
    static constexpr uint32_t kNoRoomTitleText = 363;
    static constexpr uint32_t kNoRoomMessageText = 364;
    static constexpr uint32_t kUnknownRoomTitleText = 361;
    static constexpr uint32_t kUnknownRoomMessageText = 362;
    // The longest code taken: longer texts are no match id of the service.
    static constexpr size_t kMaxCodeBytes = 64;

    explicit CJoinPrivateMatchPopup(CGameSystemPointers* pointers);
    ~CJoinPrivateMatchPopup() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Text input ---
    void TextInput(const std::string& text) override;
    void TextInputCancel() override {}
    void TextInputAccept() override {}

    // --- Events ---
    void HandleEvent(CSKUSettingsProcessed* event, bool& handled) override;
    void HandleEvent(CCheckMatchDataEvent* event, bool& handled) override;

    // --- Rules and checks ---
    // The code rules of the settings' "settings" block: without a "private_matches" object the
    // defaults stay; with one the case is upper when forced, else lower when forced, else as typed.
    // A malformed value is logged and the keys after it are skipped.
    static SMatchCodeRules ReadCodeRules(const nlohmann::json& settings);
    // The code as it is sent: white space around it trimmed; empty when nothing is left or when it
    // holds a character no match id has (controls, inner white space) or is too long.
    static std::string CleanCode(const std::string& code);

    // --- Commands ---
    // Acts on the button as a press whose flash has ended.
    void ActOnButton(const std::string& name);
    // The match-maker the look-up goes to (the popup makes its own otherwise).
    void SetMatchMaker(std::unique_ptr<BRModuleMatchmaker> module);

    // --- Queries ---
    eJoinState GetJoinState() const { return m_eJoinState; }
    const std::string& GetCode() const { return m_sCode; }
    const SMatchCodeRules& GetCodeRules() const { return m_Rules; }
    // The text in the code field ("Battle Code" while no code shows).
    std::string GetCodeFieldText() const;
    std::string GetStatusText() const;
    bool IsBusy() const;

protected:
    // Asks for the server settings again; the answer is `CSKUSettingsProcessed`.
    virtual void RequestServerSettings();

private:
    void OpenTextEntry();
    void StartJoin();
    void CheckMatchData(const std::string& code);
    void Join(const std::string& code);
    void ShowBusy(bool busy, const std::string& status);
    void ShowErrorPopup(const std::string& title, const std::string& message, const std::string& suffix);
    bool HasClubAccess() const;
    std::string LocalisedText(uint32_t number) const;

    CBasePositionableObject* m_pContainer = nullptr; // under the root
    CFlashingButton* m_pPendingButton = nullptr;
    CTextObject* m_pCodeText = nullptr;
    CTextObject* m_pStatusText = nullptr;
    CColouredQuad* m_pBusyOverlay = nullptr; // under the container
    std::string m_sCode;
    SMatchCodeRules m_Rules;
    eJoinState m_eJoinState = JOIN_IDLE;
    std::unique_ptr<BRModuleMatchmaker> m_pMatchMaker;
};
