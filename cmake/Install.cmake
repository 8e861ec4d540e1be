# Install: the version stamp, and where `cmake --install` puts the game, its tools, the desktop
# entry, the icons, the AppStream metadata and the manual pages; the Debian packages are made from
# the same rules (cmake/Package.cmake). Components: "tarvane" (the game and its tools) and
# "tarvane-cloud" (the reference server, when it is built).
include(GNUInstallDirs)

# One file carries the version, so a new version number rebuilds nothing else.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/Version.cpp
  PROPERTIES COMPILE_DEFINITIONS "TARVANE_VERSION=\"${PROJECT_VERSION}\"")

# The id the desktop entry, the icons and the AppStream metadata share.
set(TarvaneAppId org.tarvane.Tarvane)
set(PackagingDir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(PackagingOut ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PackagingOut})
# The date of this version's release, for the metadata, the changelog and the manual pages.
set(TarvaneReleaseDate 2026-12-23)
set(TarvaneReleaseRfc2822 "Wed, 23 Dec 2026 12:00:00 +0000")
set(TarvaneManDate "December 2026")
# Who answers for the packages: their Maintainer field and the changelog's signature.
set(TARVANE_PACKAGE_MAINTAINER "Tarvane developers <dev@tarvane.org>" CACHE STRING
  "Maintainer field of the Debian packages: name and e-mail address")
# Where the store screenshots (docs/images/store/) are published; software centres load them from
# there, so the metadata names that address.
set(TARVANE_SCREENSHOT_BASE "https://tarvane.org/screenshots" CACHE STRING
  "Web address of the published docs/images/store/ screenshots, for the AppStream metadata")

# The game goes where Debian keeps games (/usr/games), its tools with the other programs.
set(TARVANE_INSTALL_GAMESDIR games CACHE STRING "Folder of the game executable, relative to the prefix")
if(TARGET tarvane)
  install(TARGETS tarvane RUNTIME DESTINATION ${TARVANE_INSTALL_GAMESDIR} COMPONENT tarvane)
endif()
# install_with_path(<template.in> <folder> <variable> <program> <component>): installs the template,
# without its .in, into <folder> with @<variable>@ set to the installed <program>'s full path. That
# path is known only when installing: CPack installs into /usr whatever prefix the build has.
function(install_with_path template folder variable program component)
  get_filename_component(name ${template} NAME_WLE)
  set(target "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/${name}")
  install(CODE "
    set(${variable} \"\${CMAKE_INSTALL_PREFIX}/${program}\")
    message(STATUS \"Installing: ${target}\")
    configure_file(\"${template}\" \"${target}\" @ONLY)
    " COMPONENT ${component})
endfunction()

foreach(exe tarvane-levels tarvane-sfx)
  if(TARGET ${exe})
    install(TARGETS ${exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tarvane)
  endif()
endforeach()

# Desktop entry and AppStream metadata (the release version is filled in).
configure_file(${PackagingDir}/${TarvaneAppId}.metainfo.xml.in ${PackagingOut}/${TarvaneAppId}.metainfo.xml @ONLY)
if(TARGET tarvane)
  # The entry starts the game by its full path: menus need not have /usr/games in PATH.
  install_with_path(${PackagingDir}/${TarvaneAppId}.desktop.in ${CMAKE_INSTALL_DATADIR}/applications
    TarvaneGamePath ${TARVANE_INSTALL_GAMESDIR}/tarvane tarvane)
  install(FILES ${PackagingOut}/${TarvaneAppId}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT tarvane)
endif()

# Icons: the committed SVG, and the usual bitmap sizes rasterised from it by rsvg-convert.
set(TarvaneIconSizes 16 22 24 32 48 64 128 256 512)
set(TarvaneIconSvg ${PackagingDir}/${TarvaneAppId}.svg)
find_program(RSVG_CONVERT rsvg-convert)
set(PackagingOutputs)
if(TARGET tarvane)
  install(FILES ${TarvaneIconSvg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT tarvane)
  if(RSVG_CONVERT)
    foreach(size ${TarvaneIconSizes})
      set(png ${PackagingOut}/icons/${size}x${size}/${TarvaneAppId}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PackagingOut}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TarvaneIconSvg}
        DEPENDS ${TarvaneIconSvg} VERBATIM)
      list(APPEND PackagingOutputs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        COMPONENT tarvane)
    endforeach()
  else()
    message(WARNING "rsvg-convert not found (librsvg2-bin, see scripts/install-deps.sh): only the SVG icon is installed")
  endif()
endif()

# Manual pages: Markdown sources turned into roff by go-md2man, gzipped as Debian keeps them.
find_program(GO_MD2MAN go-md2man)
find_program(GZIP gzip)
# add_man_page(<executable> <section> <component>)
function(add_man_page exe section component)
  if(NOT TARGET ${exe})
    return()
  endif()
  if(NOT GO_MD2MAN OR NOT GZIP)
    message(WARNING "go-md2man or gzip not found (see scripts/install-deps.sh): no manual page for ${exe}")
    return()
  endif()
  set(src ${PackagingDir}/man/${exe}.${section}.md)
  set(md ${PackagingOut}/man/${exe}.${section}.md)
  set(page ${PackagingOut}/man/${exe}.${section})
  configure_file(${src} ${md} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${GO_MD2MAN} -in ${md} -out ${page}
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${md} VERBATIM)
  set(PackagingOutputs ${PackagingOutputs} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
add_man_page(tarvane 6 tarvane)
add_man_page(tarvane-levels 1 tarvane)
add_man_page(tarvane-sfx 1 tarvane)
add_man_page(tarvane-cloud 8 tarvane-cloud)

# Each package's copyright file and changelog, where Debian looks for them.
# add_package_docs(<component>)
function(add_package_docs component)
  set(dir ${PackagingOut}/doc/${component})
  # The packages are native (no separate upstream source), so the changelog is changelog.gz.
  configure_file(${PackagingDir}/changelog.in ${dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${dir}/changelog.gz
    COMMAND ${GZIP} -9nkf ${dir}/changelog
    DEPENDS ${dir}/changelog VERBATIM)
  set(PackagingOutputs ${PackagingOutputs} ${dir}/changelog.gz PARENT_SCOPE)
  install(FILES ${PackagingDir}/copyright ${dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component})
endfunction()
set(PackageName tarvane)
add_package_docs(tarvane)

# The reference server: its own component, run by systemd as an unprivileged user.
if(TARGET tarvane-cloud)
  install(TARGETS tarvane-cloud RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tarvane-cloud)
  install_with_path(${PackagingDir}/tarvane-cloud.service.in lib/systemd/system
    TarvaneCloudPath ${CMAKE_INSTALL_BINDIR}/tarvane-cloud tarvane-cloud)
  set(PackageName tarvane-cloud)
  add_package_docs(tarvane-cloud)
endif()

add_custom_target(tarvane_packaging ALL DEPENDS ${PackagingOutputs})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
