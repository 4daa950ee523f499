#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CCompoundSprite;
class CTransitionHelper;
class CTransitions;
class CNineSlice;
class CTextObject;

// What the reward popup shows: the board, the player's entry and the band earned (none for the
// form that reports no reward).
struct SLeaderboardRewardScreenData : public IScreenData
{
    NLeaderboard::EType::Enum type = NLeaderboard::EType::FRIENDS;
    NLeaderboard::SEntry entry;
    std::unique_ptr<SWeeklyAwardInfo> award;
};

// The popup "LeaderboardRewardScreen": what one board earned the player last week, or that they
// did not place; closing it ("Accept" or the back key) collects the award once.
class CLeaderboardRewardScreen : public CPopupScreenBase, public CScreenDataReceiver<SLeaderboardRewardScreenData>
{
public:
    explicit CLeaderboardRewardScreen(CGameSystemPointers* pointers);
    ~CLeaderboardRewardScreen() override;

    void Init(IScreenData* data) override;
    // Shows the popup and starts its ornaments.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // Builds the panel, its texts, the reward tiles and the button.
    void SetupScreen();
    // Pays the award, at most once; nothing without one.
    void CollectRewards();

    // What the tiles show, in order: "badge", "nothing_won", "medallions", "tokens".
    const std::vector<std::string>& GetTileKinds() const { return m_TileKinds; }
    CNineSlice* GetPanel() const { return m_pPanel; }
    CTextObject* GetEarnedText() const { return m_pEarned; }
    CTextObject* GetButtonText() const { return m_pButtonText; }

    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetRewardText() const { return m_pReward; }
    CTextObject* GetRankText() const { return m_pRank; }
    CBaseButton* GetButton() const { return m_pButton; }
    // The row of reward tiles; each tile's first child is its recess.
    CBasePositionableObject* GetRewardList() const { return m_pRewardList; }
    // The two round-up ornaments (the second mirrored) and the red and blue ones beside the panel.
    CCompoundSprite* GetOrnament(int index) const { return index == 0 || index == 1 ? m_Ornaments[index] : nullptr; }
    CCompoundSprite* GetColouredOrnament(int index) const
    {
        return index == 0 || index == 1 ? m_ColouredOrnaments[index] : nullptr;
    }
    int GetOrnamentGroup() const { return m_iOrnamentGroup; }

private:
    void Close();
    // Adds a tile of the reward row: the recess and what it holds.
    CBasePositionableObject* AddTile(const std::string& kind);
    // One ornament layout of the round-up's folder, hidden until its animation starts.
    CCompoundSprite* AddOrnament(const char* file, CVec2 position, CVec2 scale);
    // The group of the ornaments' animation starts, each at its moment.
    void SetupOrnamentTweens();

    NLeaderboard::EType::Enum m_eType = NLeaderboard::EType::FRIENDS;
    NLeaderboard::SEntry m_Entry;
    std::unique_ptr<SWeeklyAwardInfo> m_pAward;
    std::string m_sRewardedWeek;
    bool m_bCollected = false;
    CNineSlice* m_pPanel = nullptr;
    CBasePositionableObject* m_pRewardList = nullptr;
    std::vector<std::string> m_TileKinds;
    CTextObject* m_pEarned = nullptr;
    CTextObject* m_pButtonText = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pReward = nullptr;
    CTextObject* m_pRank = nullptr;
    CBaseButton* m_pButton = nullptr;
    CBaseButton* m_pPendingButton = nullptr;
    std::array<CCompoundSprite*, 2> m_Ornaments{};
    std::array<CCompoundSprite*, 2> m_ColouredOrnaments{};
    // The popup's own tweens; the sequencer works on their table.
    std::unique_ptr<CTransitions> m_pTweens;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    int m_iOrnamentGroup = -1;
};
