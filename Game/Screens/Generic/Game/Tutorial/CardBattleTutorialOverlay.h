#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/RootedScreen.h"

class CFlashingButton;
class CGame;
class CGameHudScreen;
class CGameScreen;
class CInput;
class CSprite;
class CTextObject;
struct SBattleCardInfo;

// What the in-game screen opens the card-battle tutorial with.
struct CardBattleTutorialOverlayData : public IScreenData
{
    CGameScreen* gameScreen = nullptr;
    CGameHudScreen* hud = nullptr;
    CInput* tutorialInput = nullptr; // the card hand's input; owned by the in-game screen
    CGame* opponentGame = nullptr;
    // Where the first card of the hand and the trash bin stand; the card hand reports them once
    // it exists, until then its opener does.
    CVec2 cardPoint;
    CVec2 trashPoint;
};

// The card-battle tutorial: it plays the match itself, over and over. A hand drags the first card
// of the hand along scripted curves onto the player's map, onto the opponent's and into the trash
// by feeding touches into the card hand's own input, while a banner explains each step. After the
// first pass "GOT IT!" ends the match as a surrender.
class CardBattleTutorialOverlay : public CRootedScreen,
                                  public CObserver<CWonGameEvent>,
                                  public CObserver<CLostGameEvent>,
                                  public CScreenDataReceiver<CardBattleTutorialOverlayData>
{
public:
    // One scripted drag: a cubic curve in screen points.
    struct PointerCurve
    {
        float duration = 0.0f;
        CVec2 p0, p1, p2, p3;
    };
    // One step of the script.
    struct TutorialAction
    {
        float delay = 0.0f;
        float duration = 0.0f;
        std::string text;
        int64_t curve = -1;
        int64_t next = 0;
        const SBattleCardInfo* card = nullptr; // forced as the next card; null when the deck lacks it
    };

    static constexpr double kLoopMoney = 650.0;

    explicit CardBattleTutorialOverlay(CGameSystemPointers* pointers);
    ~CardBattleTutorialOverlay() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // The back key surrenders once "GOT IT!" is offered; it is never reported as taken.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    // Moves the touch and the hand along the running action's curve.
    void UpdatePointerPosition();

    // The point of the curve at s in 0 ... 1, by repeated linear steps.
    static CVec2 CurvePoint(const PointerCurve& curve, float s);

    // --- Queries ---
    const std::vector<PointerCurve>& GetCurves() const { return m_Curves; }
    const std::vector<TutorialAction>& GetActions() const { return m_Actions; }
    int64_t GetCurrentAction() const { return m_CurrentAction; }
    float GetWait() const { return m_fWait; }
    float GetElapsed() const { return m_fElapsed; }
    CFlashingButton* GetOkButton() const { return m_pOkButton; }
    CTextObject* GetBannerText() const { return m_pBannerText; }
    CSprite* GetHand() const { return m_pHand; }
    bool IsOkOffered() const { return m_bOkOffered; }

private:
    void EndOfLoop();
    void MarkSeen();
    CGameScreen* FindGameScreen();

    CInput* m_pTutorialInput = nullptr;
    CGame* m_pOpponentGame = nullptr;
    CSprite* m_pHand = nullptr;              // under the root
    CFlashingButton* m_pOkButton = nullptr;  // under the root
    CBaseButton* m_pPressedButton = nullptr; // waits for its flash
    CTextObject* m_pBannerText = nullptr;    // under the root
    std::vector<PointerCurve> m_Curves;
    std::vector<TutorialAction> m_Actions;
    float m_fElapsed = 0.0f;
    float m_fWait = -1.0f;
    int64_t m_CurrentAction = 0;
    bool m_bOkOffered = false;
    int m_TouchKey = 1;
};

// The card hand's input of a card-battle tutorial match: made on first use and kept by the in-game
// screen, so that only the overlay's touches reach the hand. Null in any other match.
CInput* CardBattleTutorialInput(CGameScreen& game, std::unique_ptr<CInput>& owned);
// Loads the overlay over the HUD in a match whose rules load the tutorial screens and use cards,
// once the hand has been dealt; the HUD's hand reads the given input.
void LoadCardBattleTutorialOverlay(CGameScreen& game, CGameHudScreen& hud, CInput* tutorialInput);
