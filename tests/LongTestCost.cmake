# LongTestCost: ctest reads this after the long tests' list and gives each kind its cost, so that a run
# without recorded times (a fresh clone) starts the longest first: the automatic player's chunks of
# levels, then every level generated, then the rest (golden record, replays, dailies).
foreach(test IN LISTS TarvaneLongTests)
  if(test MATCHES "PlayLongLevels")
    set(cost 3000)
  elseif(test MATCHES "LongAllLevels")
    set(cost 2000)
  else()
    set(cost 1000)
  endif()
  set_tests_properties("${test}" PROPERTIES COST ${cost})
endforeach()
