// PrefKeys: looking a stored key up in the table of the game's keys.
#include "meta/PrefKeys.h"

namespace tarvane {

const PrefKeyInfo* FindPrefKey(std::string_view key) {
    const PrefKeyInfo* best = nullptr;
    for (const PrefKeyInfo& k : PrefKeys) {
        if (!k.prefix) {
            if (k.name == key) return &k;
        } else if (key.size() > k.name.size() && key.substr(0, k.name.size()) == k.name) {
            if (!best || k.name.size() > best->name.size()) best = &k;
        }
    }
    return best;
}

}  // namespace tarvane
