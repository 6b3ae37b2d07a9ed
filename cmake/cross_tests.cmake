# Tests of a cross build: GoogleTest from its sources, and the test programs run through an
# emulator (Wine for Windows), so that ctest runs them as on the build's own system.
set(LUMEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${LUMEN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

if(WIN32)
  find_program(LUMEN_WINE wine REQUIRED)
  find_program(LUMEN_WINESERVER wineserver REQUIRED)
  # The prefix lies in the build folder, so that tests never touch a user's own Wine set-up.
  set(LUMEN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The windows' tests run on a virtual X display of their own (wine-run --display).
  set(LUMEN_WITH_XVFB ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb)
  set(LUMEN_NEW_WINE_PREFIX ${PROJECT_SOURCE_DIR}/tests/support/new_wine_prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  # Wine shows the Linux file system as drive Z:, so that a test program finds the sources
  # under Z: followed by their Linux path.
  set(LUMEN_TEST_PATH_PREFIX "Z:")
endif()
