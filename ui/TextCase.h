// TextCase: Spanish text in capitals, for the headings of panels and the map.
#pragma once

#include <string>
#include <string_view>

namespace tarvane {

// The UTF-8 text with its lower-case letters in capitals: a to z, and the accented letters,
// ñ and ü of Latin-1 (so "Jardín" gives "JARDÍN"); everything else, ¡ and ¿ too, stays as it is.
std::string Upper(std::string_view text);

}  // namespace tarvane
