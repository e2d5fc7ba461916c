/*
 * Demangles a type's runtime name and keeps what follows the last namespace separator outside
 * template arguments, so "a::B<c::D>" comes out as "B<c::D>". When demangling fails, the raw name
 * goes through the same cut.
 */
#include "game/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace sk::game {

std::string TypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && d ? d.get() : info.name();
    // Drop namespaces, but not the ones inside template arguments.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace sk::game
