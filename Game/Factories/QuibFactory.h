#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CQuibChildPool;
struct SCompoundSprite;

// One quib type's definition, read from its ".quib" file.
struct SQuibInfo
{
    std::vector<std::string> childQuibNames;
    std::string spriteFile;
    uint32_t type = 0; // one quib-type bit
    uint32_t RBE = 0;
    float radius = 13.0f;
    float hitAddon = 0.0f;
    float baseSpeed = 0.0f;
    float speedMultiplier = 1.0f;
    bool canGoUnderground = true;
    bool rotateToPathDirection = false;
    std::map<int, float> graphicTimeAtDamageLevels;
    CQuib::tSpriteMap spritesAtDamageLevels;
    CQuib::tSpriteMap glueSpritesAtDamageLevels;
    CQuib::tSpriteMap corrosiveGlueSpritesAtDamageLevels;
    float initialHealth = 0.0f;
    // What a definition sets on the quib itself: immunities, layer, scale, graphic. Nothing
    // changes it once the definition is read.
    std::unique_ptr<CQuib> prototype;
    // CCompoundSprite::HasPartsToCopy of the prototype, noted when it was made: every quib made
    // copies the prototype's parts, which then need not be checked again.
    bool prototypeHasPartsToCopy = false;
    // Whether its children were checked for leading back to it.
    bool childrenChecked = false;
    // The records of its children, by the place of their names, once the factory looked them up.
    // A rebuilt cache makes new records, so these stay those of the record's own cache.
    std::vector<SQuibInfo*> childInfos;
    bool childInfosFound = false;
};

// The quib definitions of "Assets/JSON/QuibDefinitions/" (a type name followed by ".quib"), the
// quibs built from them, and the name tables of quib types, status effects, attributes and layers.
// Main thread.
class CQuibFactory : public CBaseFactory<SQuibInfo, CQuib>, public CFlagStringConvertor
{
public:
    enum eCategory : unsigned int
    {
        eCategory_QuibType = 0,
        eCategory_StatusEffect = 1,
        eCategory_Attribute = 2,
        eCategory_DrawLayer = 3,
    };
    // The "Freeplay" status bit.
    static constexpr uint64_t kFreeplayStatus = 1ull << 21;
    // Types up to this one are the small class; the blimps lie above it.
    static constexpr uint32_t kLargestSmallType = 2048;

    explicit CQuibFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // The framework's lookup; a record met for the first time has its children checked, and
    // children that lead back to the record are dropped (logged), so popping always ends.
    SQuibInfo* GetInfo(std::string name) override;
    using CBaseFactory::GetInfo;
    // The framework's GetInfo then Instantiate, without copying the name.
    CQuib* Construct(const std::string& name);
    using CBaseFactory::Construct;
    // Parses one definition; a missing or mistyped required key ends the reading there, and the
    // record read so far is returned.
    SQuibInfo* Create(const JSONObject& object) override;
    // A new quib of the record; null for none.
    CQuib* Instantiate(SQuibInfo* info) override;
    // Makes a quib that left its side the one Instantiate gives of the record (not null).
    void Reinstantiate(CQuib& quib, SQuibInfo* info);

    // The record of a type value: its name followed by ".quib".
    SQuibInfo* GetQuibInfo(uint32_t type);
    // Appends the new children that the popping quib releases, those of known records made by the
    // pool when given.
    void ConstructChildren(CQuib* quib, std::vector<std::unique_ptr<CQuib>>& children, CQuibChildPool* pool = nullptr);
    // A new factory over the same definitions for another side's pointer bag (when given).
    CQuibFactory* Clone(CGameSystemPointers* pointers);

private:
    // What Instantiate and Reinstantiate set after the quib's own fields: the damage levels and
    // the health of the side's round.
    void FinishQuib(CQuib* quib, SQuibInfo* info);
    // GetInfo's answer for a name passed by reference.
    SQuibInfo* FindInfo(const std::string& name);
    // The record of the last name found while it stands (the same name in the same generation),
    // else null: the quick answer of a name asked for again, tested where it is asked.
    SQuibInfo* LastInfoFor(const std::string& name) const;
    // The records of the children of info, looked up by name once: every pop of a layered quib
    // makes its children.
    const std::vector<SQuibInfo*>& GetChildInfos(SQuibInfo& info);
    // Whether a chain of children of info leads back to name.
    bool ChildrenLeadBackTo(const std::string& name, const SQuibInfo& info);
    // Reads the sprite keys into the record and its prototype.
    void ReadSprites(SQuibInfo& info);
    // Reads one [file, level] list into map; each file a layout below the quib sprite folder.
    void ReadSpriteLevels(const std::string& key, CQuib::tSpriteMap& map);
    SCompoundSprite* LoadQuibCompound(const std::string& file);

    // The records GetQuibInfo found, by the bit of their type (every pop looks its quib's record
    // up), kept while the shared cache's generation stays the one they were found in.
    std::array<SQuibInfo*, 32> m_InfoByTypeBit{};
    uint64_t m_InfoByTypeGeneration = 0;
    // The last name GetInfo found a record for: a wave (or a side topping up) asks for one name
    // quib after quib. Kept while the shared cache's generation stays the one it was found in.
    std::string m_LastName;
    SQuibInfo* m_pLastInfo = nullptr;
    uint64_t m_LastGeneration = 0;
};
