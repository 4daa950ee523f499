#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CTextObject;
class CXPDisplayObject;

// What the lobby offers for one advert: the universal bonus, the multiplier that produced it
// and the bonus (with its own multiplier) per power category.
struct BonusXpAdPopupScreenData : public IScreenData
{
    int64_t universalXp = 0;
    float multiplier = 0.0f;
    std::map<uint64_t, std::pair<int64_t, float>> categories;
};

// The popup that offers, after a match, to multiply the power experience just earned by watching
// a rewarded advert ("BonusXpAdPopupScreen"). The lobby opens it only when the advert handler can
// show an advert for "bonusxp", which on this platform it never can.
class BonusXpAdPopupScreen : public CPopupScreenBase,
                             public IAdListener,
                             public CObserver<CAdRewardEvent>,
                             public CObserver<CAdWillNotShow>,
                             public CScreenDataReceiver<BonusXpAdPopupScreenData>
{
public:
    static constexpr float kBackdropAlpha = 120.0f;

    explicit BonusXpAdPopupScreen(CGameSystemPointers* pointers);
    ~BonusXpAdPopupScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // A tap outside the panel declines, as the back key does.
    void Input(const SGameTime& time) override;
    // The decline: true when it closed the popup (only while shown).
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- The advert's outcome ---
    void HandleEvent(CAdRewardEvent* event, bool& handled) override;
    void HandleEvent(CAdWillNotShow* event, bool& handled) override;
    void AdStarted() override {}
    void AdEnded(bool completed, eAdWatchType type) override;

    // Grants the bonus to the power trees and reports each share as "earnedPowerXP".
    void RewardBonusXp();

    // --- Queries ---
    // The label of a bonus category's line; empty outside 2 to 6.
    static const char* CategoryLabel(uint64_t category);
    const std::string& GetAdsLeftText() const { return m_sAdsLeft; }
    const std::vector<CXPDisplayObject*>& GetLines() const { return m_Lines; }
    CBasePositionableObject* GetHitArea() const { return m_pHitArea; }
    bool HasRewarded() const { return m_bRewarded; }

private:
    void HandleButton(const std::string& name);
    void WatchAd();
    std::string LocalisedText(uint32_t number, const char* fallback) const;

    int64_t m_iUniversalXp = 0;
    float m_fMultiplier = 0.0f;
    std::map<uint64_t, std::pair<int64_t, float>> m_Categories;
    CBasePositionableObject* m_pHitArea = nullptr; // under the root
    CBaseButton* m_pPendingButton = nullptr;
    std::vector<CXPDisplayObject*> m_Lines; // under the root
    std::string m_sAdsLeft;
    // One advert pays one bonus: a provider that reports its reward twice (or a later advert's
    // reward reaching this popup) grants nothing more.
    bool m_bRewarded = false;
    bool m_bNoOffer = false; // opened without its offer: it only leaves
};
