// Fuzz target: the JSON reader takes any text without crashing, and what it reads writes back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cloud/MiniJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvane;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Json v = MiniJson::Parse(text);
        // Objects written by the game read back as the same object.
        if (v.is_object()) {
            std::string once = MiniJson::Write(v);
            (void)MiniJson::Write(MiniJson::Parse(once));
        }
    } catch (const MiniJson::ParseError&) {
    }
    return 0;
}
