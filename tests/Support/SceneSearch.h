#pragma once
// Looking through a scene tree the way a player reads a screen: the texts drawn under a node and
// the buttons by name.
#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

// Every text of the node's subtree, the node first, children in order.
inline void CollectTextsUnder(const CBasePositionableObject* node, std::vector<std::string>& texts)
{
    if (node == nullptr)
        return;
    if (const auto* text = dynamic_cast<const CTextObject*>(node))
        texts.push_back(text->GetText());
    for (const CBasePositionableObject& child : node->GetChildren())
        CollectTextsUnder(&child, texts);
}

inline std::vector<std::string> TextsUnder(const CBasePositionableObject* node)
{
    std::vector<std::string> texts;
    CollectTextsUnder(node, texts);
    return texts;
}

inline bool HasTextUnder(const CBasePositionableObject* node, const std::string& text)
{
    const std::vector<std::string> texts = TextsUnder(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Every button of the node's subtree, in tree order.
inline void CollectButtonsUnder(const CBasePositionableObject* node, std::vector<CBaseButton*>& buttons)
{
    if (node == nullptr)
        return;
    if (auto* button = dynamic_cast<CBaseButton*>(const_cast<CBasePositionableObject*>(node)))
        buttons.push_back(button);
    for (const CBasePositionableObject& child : node->GetChildren())
        CollectButtonsUnder(&child, buttons);
}

// The first button of the name in the node's subtree; null when none.
inline CBaseButton* FindButtonUnder(const CBasePositionableObject* node, const std::string& name)
{
    std::vector<CBaseButton*> buttons;
    CollectButtonsUnder(node, buttons);
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&name](CBaseButton* button) { return button->GetName() == name; });
    return found != buttons.end() ? *found : nullptr;
}
