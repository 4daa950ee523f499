#pragma once

#include <vector>

#include "Game/Objects/UserInterface/PoppingObject.h"

class CExplodedTextObject;

// A group that pops its items one after another: their start delays are spread over a time in a
// random order, by distance from a centre point, or in list order, so a panel's parts (or the
// letters of an exploded text) burst in in turn. The group's own scale stays 1; its state follows
// its items. The list only refers to the items, which live in the scene tree.
class CExplodedPoppingObject : public CPoppingObject
{
public:
    enum ePoppingMode : int32_t
    {
        POP_RANDOM = 0,
        POP_BY_DISTANCE = 1,
        POP_IN_ORDER = 2
    };

    CExplodedPoppingObject(CGameSystemPointers* pointers, ePoppingMode mode, float spread, ePoppingState initial,
                           TRANSITION_TYPE in, TRANSITION_TYPE out, float duration);
    CExplodedPoppingObject(CTransitions* transitions, ePoppingMode mode, float spread, ePoppingState initial,
                           TRANSITION_TYPE in, TRANSITION_TYPE out, float duration);

    // Follows the items' states; neither reads the group's tween nor processes the items.
    void Process(const SGameTime& time) override;
    // Starts every item with its staggered delay (no state guard).
    void PopIn(float delay) override;
    void PopOut(float delay) override;
    void SetPoppingState(ePoppingState state) override;
    using CPoppingObject::PopIn;
    using CPoppingObject::PopOut;

    // Wraps the node in a popping object in its place (nothing for null).
    void AddItem(CBasePositionableObject* node);
    void AddPoppingItem(CPoppingObject* item);
    // Every letter of the text as an item, in the text's order.
    void AddExplodedText(CExplodedTextObject* text);
    // Deletes the item wrapping the node, with the node; nothing when none does.
    void DeleteItem(CBasePositionableObject* node);
    void DeletePoppingItem(CPoppingObject* item);
    void DeleteItems();
    // Forget the item without detaching or deleting it.
    void RemoveItem(CBasePositionableObject* node);
    void RemovePoppingItem(CPoppingObject* item);

    const std::vector<CPoppingObject*>& GetItems() const { return m_Items; }
    ePoppingMode GetMode() const { return m_eMode; }

private:
    void ConstructGroup(ePoppingState initial);
    // Gives each item its delay by the mode and starts it towards the state.
    void StartItems(float delay, bool popIn);
    // The item's start delay after the base delay, by the mode.
    std::vector<float> ItemDelays(float delay, bool popIn);
    static void DestroyItem(CPoppingObject* item);

    ePoppingMode m_eMode = POP_RANDOM;
    float m_fSpread = 0.0f;
    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    std::vector<CPoppingObject*> m_Items; // in the scene tree, not owned by the list
};
