// The readable name of a type, as the log lines of the singleton bases print it:
// "GameManager" for the game's GameManager (namespaces dropped).
#pragma once

#include <string>
#include <typeinfo>

namespace sk::game {

std::string TypeName(const std::type_info& info);
template <class T> std::string TypeName() { return TypeName(typeid(T)); }

}  // namespace sk::game
