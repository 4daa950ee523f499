#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

class CFlashingButton;
class CParticleEmitterObject;
class CTextureManager;
class CTextObject;
struct SSpriteInfo;
class CSpinner;
class CSpriteChangeButton;

// The base of the two map steps: the list of maps the lobby may offer, and showing, storing and
// sending one of them. The host settles the map; the guest follows what the host sends.
class CLobbyModule_Map : public CLobbyModule
{
public:
    CLobbyModule_Map(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);

    void Input(const SGameTime& time) override;

    static constexpr const char* kLobbyLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
    static constexpr const char* kMainMenuLayoutFolder = "Assets/JSON/UILayout/Main Menu/";
    static constexpr const char* kBorderLayoutFolder = "Assets/JSON/UILayout/Championship/";

    // A corner button in a holder of its own on the left or right panel, which the step slides;
    // null without the panel or the screen.
    static CFlashingButton* AddCornerButton(const SLobbyModuleData& data, const char* name, const char* label,
                                            const char* layout, bool left, const char* folder = kLobbyLayoutFolder);

    // The index one step along the list, wrapping at both ends; 0 for an empty list.
    static int StepMapIndex(int current, int step, int count);
    const std::vector<std::string>& GetMaps() const { return m_Maps; }
    int GetShownMap() const { return m_iShownMap; }
    bool IsDeciding() const;

protected:
    // Shows the map; store puts it in the lobby data, send tells the opponent.
    void SetMap(int index, bool send, bool store);
    void SetMap(const std::string& name, bool send, bool store);
    // The room offers no map at all: the lobby ends with a message instead of dividing by zero.
    bool RefuseEmptyMapList();

    std::vector<std::string> m_Maps;
    std::map<std::string, std::string> m_DisplayNames; // by map name
    int m_iShownMap = -1;
    float m_fTransition = 0.0f; // the slide of the corner buttons, 1 out of view, 0 in place

private:
    // The thumbnail and the map's name under it, once for the lobby: later map steps reuse them.
    void BuildPreview();
    // The rules ask for the room's own frame round the thumbnail.
    bool UsesRoomBorder() const;
    // That frame, drawn for the room's picture, once for the lobby.
    void BuildRoomBorder();
    // The map's cell in the thumbnail sheet.
    static const SSpriteInfo* ThumbnailOf(CTextureManager* textures, const std::string& map);
};

// The host pages through the allowed maps and confirms one; the guest waits for the confirmation.
class CLobbyModule_MapSelect : public CLobbyModule_Map
{
public:
    CLobbyModule_MapSelect(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);
    // The corner buttons' holders and the arrows go with the step.
    ~CLobbyModule_MapSelect() override;

    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    // Asks before leaving: the entry may already be paid.
    bool HandleBackButton() override;
    CFlashingButton* GetQuitButton() const { return m_pQuitButton; }
    // The joining player's spinner while the host chooses, else null.
    const CSpinner* GetSpinner() const { return m_pSpinner; }
    // Moves the shown map by step with wrap-around, storing and sending it.
    void ChangeMap(int step);

private:
    CFlashingButton* m_pQuitButton = nullptr;
    CFlashingButton* m_pConfirmButton = nullptr;
    CSpriteChangeButton* m_pPrevButton = nullptr;
    CSpriteChangeButton* m_pNextButton = nullptr;
    CSpinner* m_pSpinner = nullptr; // the joining player's, on the bottom panel; owned here
};

// The host flicks through random maps and settles on the last; the guest flicks until the host's
// map arrives. Both end a second after the map is settled.
class CLobbyModule_MapRandomise : public CLobbyModule_Map
{
public:
    static constexpr int kPicks = 15;
    static constexpr float kFirstPickSeconds = 0.35f;
    static constexpr float kPickSeconds = 0.1f;
    static constexpr float kLeaveSeconds = 1.0f;

    CLobbyModule_MapRandomise(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);
    // The "Skipping..." text and the sparkles go with the step.
    ~CLobbyModule_MapRandomise() override;

    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    // The invitation's buttons, and the disconnection alert's OK.
    void HandleButton(CBaseButton* button) override;

    // The host's candidates: the maps not yet played in this lobby, else all of them.
    static std::vector<std::string> UnchosenMaps(const std::vector<std::string>& maps,
                                                 const std::set<std::string>& used);
    int GetPicksLeft() const { return m_iPicksLeft; }
    int GetPicksShown() const { return m_iPicksShown; }
    // "Skipping..." on the map's thumbnail while a skip draws the next map; null without a skip.
    const CTextObject* GetSkippingText() const { return m_pSkippingText; }
    // The burst on the map's thumbnail once the map is settled; null without a thumbnail.
    const CParticleEmitterObject* GetSparkles() const { return m_pSparkles; }

private:
    void RandomMap();

    CTextObject* m_pSkippingText = nullptr;        // on the map preview; owned here
    CParticleEmitterObject* m_pSparkles = nullptr; // on the map preview; owned here

    float m_fPickTimer = -1.0f;
    int m_iPicksLeft = 0;
    int m_iPicksShown = 0;
    float m_fLeaveDelay = kLeaveSeconds;
};
