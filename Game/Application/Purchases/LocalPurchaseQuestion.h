#pragma once

#include <functional>
#include <string>

class CGameSystemPointers;
class CScreenManager;

// The local account's stand-in for the Steam overlay's payment approval: while the game talks to
// the local services double, an order the store starts is put to the player in the game's own
// confirmation, which says that no money is taken. YES approves the order, NO (or the back key)
// declines it. Installed for the life of the game's screens. Main thread only.
class CLocalPurchaseQuestion
{
public:
    static constexpr const char* kTitle = "TEST PURCHASE";
    static constexpr const char* kMessage = "Test purchase: no money is taken. Buy %s?";

    CLocalPurchaseQuestion(CScreenManager* screens, CGameSystemPointers* pointers);
    ~CLocalPurchaseQuestion();
    CLocalPurchaseQuestion(const CLocalPurchaseQuestion&) = delete;
    CLocalPurchaseQuestion& operator=(const CLocalPurchaseQuestion&) = delete;

    // Opens the confirmation for the item; the answer is called once. Without a screen to carry
    // it the order is declined at once.
    void Ask(const std::string& itemId, const std::string& description, std::function<void(bool buy)> answer);
    // What the player is asked to buy: the catalogue's name of the store product, else the
    // order's description.
    std::string ItemName(const std::string& itemId, const std::string& description) const;

private:
    CScreenManager* m_pScreens = nullptr;
    CGameSystemPointers* m_pPointers = nullptr;
};
