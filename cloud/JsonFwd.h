// JsonFwd: the JSON value type and the codec's name, for headers that only pass JSON values along.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tarvane {

// Objects keep the order their entries were first added in, as the profile document needs.
using Json = nlohmann::ordered_json;

struct MiniJson;

}  // namespace tarvane
