// Small enumerations shared across the game.
#pragma once

namespace sk::game {

enum class PriceType { free = 0, ads = 1, gold = 2 };
// A rope is checked and granted through the user data's IsWeb and AddWeb, a character through
// IsCharacter and AddUnlockCharacter.
enum class ItemType { none = 0, character = 1, rope = 2 };
enum class PlayTargetType { wall = 0, enemy = 1, item = 2, disable = 3 };
// GameManager::SetPurchaseInAppItem acts on removeAds alone.
enum class InAppItemType { removeAds = 0, allInOne01 = 1 };
enum class StageWeaponType { sword = 0, arrow = 1, amount = 2, big = 3 };
enum class CharacterChangeType { none = 0, arrow = 1, fire = 2 };
enum class Direction { up = 0, right = 1, down = 2, left = 3 };
enum class StageWallType { attach = 0, attach_no = 1 };

}  // namespace sk::game
