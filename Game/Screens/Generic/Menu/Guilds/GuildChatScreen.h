#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/UserInterface/VariableUIList.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"

class CBaseButton;
class CChatMessageDisplay;
class CColouredButton;
class CExplodedPoppingObject;
class CPoppingObject;
class CSpinner;
class CSpriteChangeButton;
class CTextObject;
class CUIListController_Scroller;
struct SGuildInfoSubScreenData;

// The clan hub's chat page "GuildChatScreen": the clan's messages in coloured boxes, a date
// divider where the local day changes, replay shares as cards with "WATCH", and an edit bar that
// sends through the clan chat. Consecutive messages of one sender stay on one side; a new sender
// takes the other side.
class CGuildChatScreen : public CGuildHubSubScreen,
                         public ITextInputScreenDelegate,
                         public IUIListListener_Click,
                         public CObserver<CChatSystemBecameAvailable>,
                         public CObserver<CChatSystemBecameUnavailable>
{
public:
    // What a row of the list is.
    enum class ERow
    {
        Divider,
        Message,
    };
    static constexpr float kRowHeight = 37.5f;

    explicit CGuildChatScreen(CGameSystemPointers* pointers);
    ~CGuildChatScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);

    // --- Sub-screen ---
    bool SubScreenHidden() override;
    void ResizeResponse() override;
    int32_t GetRequiredPermissions() override { return 8; }
    std::vector<std::string> GetBackBlockingSubScreens() override;

    // --- Text input ---
    void TextInput(const std::string& text) override;
    void TextInputCancel() override {}
    void TextInputAccept() override;

    // --- List ---
    void UIListTouchDown(CUIList* list, int item) override;
    void UIListTouchUp(CUIList* list, int item) override;

    // --- Events ---
    void HandleEvent(CChatSystemBecameAvailable* event) override;
    void HandleEvent(CChatSystemBecameUnavailable* event) override;

    // --- Commands ---
    void UpdateEditFieldText(const std::string& text);
    void EnableChatEdit();
    void DisableChatEdit();
    void OpenKeyboardForField();
    void SendChatMessage();
    // The name of a regular message without one (the member's, or "Someone"), and the rank of a
    // message without one, from the clan record.
    void CheckAndFixChatMessage(CChatMessage& message) const;

    // --- Queries ---
    const std::vector<CChatMessage>& GetShownMessages() const { return m_vShownMessages; }
    const std::vector<ERow>& GetRows() const { return m_vRows; }
    const std::string& GetEditText() const { return m_sEditText; }
    const std::string& GetPendingMessageID() const { return m_sPendingMessageID; }
    bool IsEditEnabled() const;
    CVariableUIList* GetList() const override { return m_pList; }
    CTextObject* GetEditTextObject() const { return m_pEditText; }

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pPopGroup}; }
    void CreateEditField(SRect area, const std::string& label);
    void UpdateListSpatial(SRect area);
    void AddDateDivider(int64_t seconds);
    void AddChatMessage(const CChatMessage& message);
    void AddReplayMessage(const CChatMessage& message);
    void BuildAndAddListEntryForMessageDisplay(CChatMessage message, CChatMessageDisplay* box);
    void WatchReplay(const std::string& matchID);
    CChatSystemManager* Chat() const;
    static SRect WorldRect(const CBasePositionableObject* node);

    CExplodedPoppingObject* m_pPopGroup = nullptr;
    CVariableUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CBasePositionableObject* m_pEditHolder = nullptr;
    CTextObject* m_pEditText = nullptr;
    CPoppingObject* m_pSendHolder = nullptr;
    CSpriteChangeButton* m_pSendButton = nullptr;
    CColouredButton* m_pEditButton = nullptr;
    CSpinner* m_pSpinner = nullptr;
    std::vector<CChatMessage> m_vShownMessages;
    std::vector<ERow> m_vRows;
    uint64_t m_uLastSeenMS = 0;
    std::string m_sEditText;
    std::string m_sPendingMessageID;
    bool m_bFollowEnd = true;
    bool m_bListTouched = false;
    bool m_bEditEnabled = true;
};
