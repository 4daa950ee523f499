#include "Game/Application/Purchases/LocalPurchaseQuestion.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// Above the menu's popups and the store's busy overlay, which would otherwise take the press.
constexpr float kQuestionDepth = -30.0f;

// Answers once; a popup closed without an answer (a disconnect, the game ending) declines.
class CAnswerAction : public IConfirmationResultAction
{
public:
    explicit CAnswerAction(std::function<void(bool)> answer) : m_answer(std::move(answer)) {}
    ~CAnswerAction() override { Answer(false); }
    void Yes() override { Answer(true); }
    void No() override { Answer(false); }

private:
    void Answer(bool buy)
    {
        std::function<void(bool)> answer = std::move(m_answer);
        m_answer = nullptr;
        if (answer)
            answer(buy);
    }
    std::function<void(bool)> m_answer;
};
} // namespace

CLocalPurchaseQuestion::CLocalPurchaseQuestion(CScreenManager* screens, CGameSystemPointers* pointers)
    : m_pScreens(screens), m_pPointers(pointers)
{
    SetSteamLocalPurchaseQuestion(
        [this](const std::string& itemId, const std::string& description, std::function<void(bool)> answer)
        { Ask(itemId, description, std::move(answer)); });
}

CLocalPurchaseQuestion::~CLocalPurchaseQuestion()
{
    SetSteamLocalPurchaseQuestion(nullptr);
}

std::string CLocalPurchaseQuestion::ItemName(const std::string& itemId, const std::string& description) const
{
    const CPremiumItemsManager* catalogue = m_pPointers != nullptr ? m_pPointers->m_pPremiumItemsManager : nullptr;
    if (catalogue != nullptr && catalogue->HasItemCostDataByProductId(itemId))
    {
        const SItemCostData item = catalogue->GetItemCostDataByProductId(itemId, true);
        if (!item.m_Name.empty())
            return item.m_Name;
    }
    return description.empty() ? itemId : description;
}

void CLocalPurchaseQuestion::Ask(const std::string& itemId, const std::string& description,
                                 std::function<void(bool)> answer)
{
    CQuibsBaseScreen* popup =
        m_pScreens != nullptr
            ? GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pPointers)
            : nullptr;
    if (popup == nullptr)
    {
        LOG_ERROR("No confirmation can ask for the test purchase of %s: it is declined", itemId.c_str());
        answer(false);
        return;
    }
    // The popup takes the action and copies the rest in Init.
    SConfirmationScreenData data(nullptr, std::make_unique<CAnswerAction>(std::move(answer)), kTitle,
                                 StringHelper::Format(kMessage, ItemName(itemId, description).c_str()));
    data.buttonNameSuffix = "_TestPurchase";
    m_pScreens->LoadWithData(popup, data, kQuestionDepth, Bitmask<unsigned int, eScreenFlags>());
}
