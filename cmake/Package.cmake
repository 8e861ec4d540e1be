# Package: the Debian packages CPack makes from the install rules (`cpack -G DEB` in a build
# folder): "tarvane" with the game and its tools, and "tarvane-cloud" with the reference server
# when it is built.
set(CPACK_PACKAGE_NAME tarvane)
set(CPACK_PACKAGE_VENDOR "Tarvane")
set(CPACK_PACKAGE_CONTACT "${TARVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No package-wide summary: each package's description begins with its own synopsis line.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tarvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on shared libraries come from the executables themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_TARVANE_PACKAGE_NAME tarvane)
set(CPACK_DEBIAN_TARVANE_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_TARVANE_PACKAGE_SECTION games)
# The game draws its texts in DejaVu Sans, read from the system's fonts at run time.
set(CPACK_DEBIAN_TARVANE_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_TARVANE_DESCRIPTION "puzzle game: free the parked vehicles and fill them with passengers
Tarvane is a single-player 3D puzzle game played upright, like on a phone.
A car park is packed with vehicles, each with an arrow: tap one whose way is
clear and it drives out, round the lot, to a bay at the terminal, where the
passengers of its colour board. Every level is generated from its number and
proven solvable. Around the puzzle: coins, experience, stars, a daily
challenge and missions, a season pass, a garage of cosmetics and synthesised
sound. The game speaks Spanish.
.
The package also holds tarvane-levels, which prints, builds and plays the
generated levels, and tarvane-sfx, which writes the game's sounds as WAV
files.")

if(TARGET tarvane-cloud)
  list(APPEND CPACK_COMPONENTS_ALL tarvane-cloud)
  set(CPACK_DEBIAN_TARVANE-CLOUD_PACKAGE_NAME tarvane-cloud)
  set(CPACK_DEBIAN_TARVANE-CLOUD_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_TARVANE-CLOUD_PACKAGE_SECTION net)
  set(CPACK_COMPONENT_TARVANE-CLOUD_DESCRIPTION "cloud save server for the Tarvane game
tarvane-cloud keeps the progress of Tarvane players who link the game to a
cloud account, and gives it back on another device with the account's
recovery key. It stores accounts in an SQLite file, or in PostgreSQL when
given a connection string, so that several servers behind a load balancer
share one database. A systemd unit runs it as an unprivileged user; TLS is
left to a reverse proxy in front.")
endif()

include(CPack)
