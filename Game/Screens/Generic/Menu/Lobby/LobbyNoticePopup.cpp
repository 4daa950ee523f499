#include "Game/Screens/Generic/Menu/Lobby/LobbyNoticePopup.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"

namespace
{
const char* const kNoticePopupNames[] = {"ClubJoinPopup", "PrivateGameInviteScreen", "BuyOneUseTowerPopup",
                                         "CardPromotionPopup", "NewCardPopup"};
} // namespace

CLobbyNoticePopup::CLobbyNoticePopup(CGameSystemPointers* pointers, std::string name)
    : CAlertScreen(pointers), m_sPopupName(std::move(name))
{
}

bool CLobbyNoticePopup::IsNoticePopupName(const std::string& name)
{
    for (const char* known : kNoticePopupNames)
        if (name == known)
            return true;
    return false;
}

std::pair<std::string, std::string> CLobbyNoticePopup::Describe(const std::string& name, const IScreenData* data)
{
    if (const auto* stats = dynamic_cast<const SPlayerStatsScreenData*>(data))
        return {stats->sStats.Name.empty() ? "PLAYER" : stats->sStats.Name,
                StringHelper::Format("Wins: %llu\nLosses: %llu\nBattle score: %llu", stats->sStats.Wins,
                                     stats->sStats.Losses, stats->sStats.Battlescore)};
    if (dynamic_cast<const SClubJoinPopupData*>(data))
        return {"CLUB ROOM", "Join a club to play in club rooms."};
    if (const auto* invite = dynamic_cast<const SPrivateGameInviteScreenData*>(data))
        return {"INVITE", StringHelper::Format("Invite friends to match %s.", invite->matchData.matchId.c_str())};
    if (const auto* tower = dynamic_cast<const SBuyOneUseTowerPopupData*>(data))
        return {"ONE-USE TOWER", StringHelper::Format("Buy this tower for one match (type %llu).",
                                                      static_cast<unsigned long long>(tower->towerType))};
    if (const auto* card = dynamic_cast<const SNewCardPopupData*>(data))
        return {"NEW CARD!", StringHelper::Format("You unlocked %s.", card->cardName.c_str())};
    if (name == "CardPromotionPopup")
        return {"CARD OF THE WEEK", "Win card battles while this card is in the spotlight to unlock it."};
    return {name, std::string()};
}

void CLobbyNoticePopup::Init(IScreenData* data)
{
    // The record stays its opener's: what it holds is copied into the alert's own.
    if (!IsNoticePopupName(m_sPopupName))
        LOG_ERROR("CLobbyNoticePopup: no record form for %s", m_sPopupName.c_str());
    const auto [title, text] = Describe(m_sPopupName, data);
    SAlertScreenData alert(nullptr, title, text);
    CAlertScreen::Init(&alert);
}
