// NumberText: doubles to and from their shortest exact text, the same on every build.
#pragma once

#include <string>

namespace tarvane {

// Appends the shortest text that reads back as exactly v (v finite).
void AppendShortestDouble(std::string& out, double v);
// Reads a whole decimal number (no sign "+") from [first, last); false when it is not one or is
// out of a double's range.
bool ReadDouble(const char* first, const char* last, double& out);

}  // namespace tarvane
