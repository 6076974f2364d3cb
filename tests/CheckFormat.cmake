# Fails when a C++ file of src, tests, tools or bench differs from what clang-format makes of it.
# Run as: cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<checkout> -P CheckFormat.cmake
# The files are listed when the test runs, so a new file is checked without a new configure.
if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "clang-format is missing (Debian package clang-format): install it with make deps")
endif()

set(files)
foreach(folder src tests tools bench)
  foreach(pattern *.cpp *.cc *.h *.hpp)
    file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/${pattern}")
    list(APPEND files ${found})
  endforeach()
endforeach()
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()

execute_process(
  COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${files}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE result
  ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  message("${complaints}")
  message(FATAL_ERROR "Unformatted files (see above); run: clang-format -i <file>")
endif()
message(STATUS "${count} files formatted as .clang-format asks")
