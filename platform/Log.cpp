// Log: diagnostic lines to standard error or a test's sink.
#include "platform/Log.h"

#include <cstdio>

namespace tarvane {

namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void LogLine(const std::string& line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

}  // namespace tarvane
