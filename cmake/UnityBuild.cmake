# Sources that cannot share a batch with the others of their target: a second
# main(), or a name in an anonymous namespace that another source of the
# target defines too.
if(NOT TRELLITH_UNITY)
  return()
endif()

function(trellith_unity_alone target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

trellith_unity_alone(trellith_test_support ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
if(BUILD_TESTING)
  set(t ${PROJECT_SOURCE_DIR}/tests)
  trellith_unity_alone(test_entry ${t}/entry/ChangeRuleTest.cpp ${t}/entry/StatusLineTest.cpp
    ${t}/entry/StopToolTest.cpp)
  trellith_unity_alone(test_live ${t}/live/LiveChangesTest.cpp)
  trellith_unity_alone(test_netinfo ${t}/netinfo/InterfaceListTest.cpp)
  trellith_unity_alone(test_routes ${t}/routes/RouteListUpdateTest.cpp)
endif()
