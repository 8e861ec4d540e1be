// Version: the game's version number, stamped by the build from the project's version.
#pragma once

namespace tarvane {

// "MAJOR.MINOR.PATCH", the same number the Debian package carries.
const char* TarvaneVersion();

}  // namespace tarvane
