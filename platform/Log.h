// Log: diagnostic lines for developers, on standard error.
#pragma once

#include <functional>
#include <string>

namespace tarvane {

// Writes one line to standard error. Tests may install a sink to read the lines instead.
void LogLine(const std::string& line);

using LogSink = std::function<void(const std::string&)>;
// Replaces the destination of LogLine; an empty sink restores standard error. Returns the old one.
LogSink SetLogSink(LogSink sink);

}  // namespace tarvane
