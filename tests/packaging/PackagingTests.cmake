# Packaging tests: the install tree, its desktop entry and AppStream metadata, and the Debian
# packages (made with CPack from this build, unpacked and run). They need the game executable.
if(TARGET tarvane)
  set(PackagingTestDir ${CMAKE_CURRENT_LIST_DIR})
  if(TARGET tarvane-cloud)
    set(WithCloud ON)
  else()
    set(WithCloud OFF)
  endif()
  add_test(NAME PackagingInstallsTheUsualFiles
    COMMAND bash ${PackagingTestDir}/InstallTest.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${WithCloud})
  add_test(NAME PackagingMetadataValidates COMMAND bash ${PackagingTestDir}/MetadataTest.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(PackagingMetadataValidates PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME PackagingDebianPackagesBuildAndRun
    COMMAND bash ${PackagingTestDir}/DebTest.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${WithCloud})
  set_tests_properties(PackagingInstallsTheUsualFiles PackagingMetadataValidates
    PackagingDebianPackagesBuildAndRun PROPERTIES LABELS packaging TIMEOUT 300)
endif()
