# One precompiled header per kind of target, built by a target of its own that
# has only the compile flags and definitions every target of the kind has
# (GCC uses a header only where each definition it was built with is the same):
#   std    the Qt-free layer and the route tool
#   qt     the window's libraries and programs
#   test   test programs on the test support library (adds GoogleTest)
#   gtest  Qt-free test programs
if(NOT TRELLITH_PCH)
  return()
endif()

set(pch_std <string> <string_view> <vector> <map> <optional> <algorithm> <functional>
    <memory> <chrono> <cstdint> <cstdlib> <cstdio> <cstring>)
set(pch_qt ${pch_std} <QObject> <QString> <QStringList> <QCoreApplication> <QApplication>
    <QWidget> <QLabel> <QComboBox> <QLineEdit> <QPushButton> <QCheckBox> <QTabWidget>
    <QAction> <QMenu> <QTimer> <QEvent> <QPainter>)
# Not <QTest>: it reads QT_TESTCASE_BUILDDIR, which each test folder sets to itself.
set(pch_test ${pch_qt} <gtest/gtest.h> <QTemporaryDir>)
set(pch_gtest ${pch_std} <gtest/gtest.h>)

set(pch_links_std "")
set(pch_links_qt Qt6::Widgets)
set(pch_links_test Qt6::Widgets GTest::gtest)
set(pch_links_gtest GTest::gtest)

function(trellith_pch kind)
  set(owner trellith_pch_${kind})
  # CMake builds a target's header only beside a source of its own.
  set(empty ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "")
  add_library(${owner} OBJECT ${empty})
  set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${owner} PRIVATE ${pch_links_${kind}})
  target_precompile_headers(${owner} PRIVATE ${pch_${kind}})
  if(kind MATCHES "test")
    target_compile_options(${owner} PRIVATE ${TRELLITH_TEST_FLAGS})
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endforeach()
endfunction()

# Every C++ target below a folder, in the order they were made.
function(trellith_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    trellith_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

trellith_pch(std trellith_route_store trellith_netlink trellith_pathsearch trellith_platform
  trellith_route_core trellith_route_watch trellith_route)
set(qt_targets trellith_widgets trellith_netinfo trellith_routes trellith_entry trellith_update
  trellith_app trellith)

if(BUILD_TESTING)
  # Test programs sort themselves by what they link.
  trellith_targets_below(${PROJECT_SOURCE_DIR}/tests test_targets)
  set(test_kind trellith_test_support)
  set(gtest_kind "")
  find_package(GTest REQUIRED)
  foreach(target ${test_targets})
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$" OR NOT links OR target STREQUAL trellith_test_support)
      continue()
    endif()
    if(trellith_test_support IN_LIST links)
      list(APPEND test_kind ${target})
    elseif(links MATCHES "GTest::")
      list(APPEND gtest_kind ${target})
    elseif(links MATCHES "trellith_(app|entry|routes|netinfo|update|widgets)")
      list(APPEND qt_targets ${target})
    endif()
  endforeach()
  trellith_pch(test ${test_kind})
  trellith_pch(gtest ${gtest_kind})
endif()
trellith_pch(qt ${qt_targets})
