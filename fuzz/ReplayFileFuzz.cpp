// Fuzz target: the replay reader takes any text without crashing, and what it reads writes back
// to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvane;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<Replay> r = ParseReplay(text, error);
    if (!r) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::string once = ReplayToJson(*r);
    std::optional<Replay> again = ParseReplay(once, error);
    if (!again || ReplayToJson(*again) != once) std::abort();
    return 0;
}
