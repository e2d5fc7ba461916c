// Skill units act once when their flight ends instead of fighting over time. PlayerSkill is
// the light base of the units with a single visual object and no animation (the bomb and the
// log); PlayerSkillBomb blasts an enemy it hits (the floor only sees the blast) and leaves play;
// PlayerSkillLog strikes the first enemy it hits once, sticks to it, and leaves `attachTime`
// seconds later (on the floor it only shows its hit). They live on the character object's root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "game/fighters/fighter_place.h"
#include "game/enemies/player_base.h"

namespace sk { class MeshRenderer; }

namespace sk::game {

class CharacterCollider;
class PlayerThrow;

class PlayerSkill : public PlayerBase {
public:
    GameObject* renderObject = nullptr;  // the unit's visual object; the shadow ray starts here
    GameObject* shadow = nullptr;
    // The crowd renderer's kind of the instanced form ("" in a standard form): the visual is
    // then one record of the crowd (a CrowdCharacter under renderObject), not a tree of parts.
    std::string crowdKind;

    void Awake() override;
    void JoinSystems() override;
    void LeaveSystems() override;
    void Ready() override;

protected:
    // The unit leaves play now (back to its pool).
    void Leave();
    // The unit leaves play `seconds` from now, unless it has left or been reused meanwhile.
    void LeaveAfter(float seconds);
    PlayerThrow* GetPlayerThrow() const;
    std::vector<CharacterCollider*> characterColliders_;

private:
    friend class FighterSystem;
    void SetupInstancing();
    Vec3 ShadowFrom() const;
    FighterPlace shadowAt_;  // the shadow it casts (FighterSystem)
    bool instancingSet_ = false;
};

class PlayerSkillBomb : public PlayerSkill {
public:
    MeshRenderer* renderer = nullptr;
    float damage = 1;
    MaterialPtr defaultMat;

    void Awake() override;
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
    void OnFloor(bool moveEnable) override;
    void ShowActive(bool enable) override;
};

class PlayerSkillLog : public PlayerSkill {
public:
    MeshRenderer* renderer = nullptr;
    float damage = 1;
    float attachTime = 3;
    bool attackFinish = false;  // has hit an enemy this use
    MaterialPtr defaultMat;

    void Awake() override;
    void Ready() override;
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
    void OnFloor(bool moveEnable) override;
    void ShowActive(bool enable) override;
};

}  // namespace sk::game
