// Version: the number the build stamps into this one file, so a new version rebuilds nothing else.
#include "platform/Version.h"

#ifndef TARVANE_VERSION
#error "the build defines TARVANE_VERSION from the project's version"
#endif

namespace tarvane {

const char* TarvaneVersion() {
    return TARVANE_VERSION;
}

}  // namespace tarvane
