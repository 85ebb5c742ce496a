# Configures the layer probe (layer_probe/) once per case: the allowed links configure, and
# each forbidden one fails the configure with its message.
#   cmake -DPRADELIX_SOURCE_DIR=... -DPROBE_BINARY=... -DPROBE_GENERATOR=... -P layer_probe.cmake
cmake_minimum_required(VERSION 3.25)

set(cases
  "allowed|"
  "across|pradelix_accounts links pradelix_exams: one subsystem may not link another"
  "up|pradelix_db (db) links pradelix_app (app): a link may not go up a layer"
  "up_private|pradelix_grading (app) links pradelix_exams (subsystem): a link may not go up"
  "up_interface|pradelix_base (base) links pradelix_shell (shell): a link may not go up"
  "undeclared|pradelix_extra declares no layer")
set(failed "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 case)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 1)
    list(GET parts 1 expected)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/layer_probe -B ${PROBE_BINARY}/${case}
      -G ${PROBE_GENERATOR} -DCASE=${case} -DPRADELIX_SOURCE_DIR=${PRADELIX_SOURCE_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failed "\n${case}: the configure failed:\n${output}")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failed "\n${case}: the configure passed; expected \"${expected}\"")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failed "\n${case}: expected \"${expected}\" in:\n${output}")
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Layer probe:${failed}")
endif()
message(STATUS "Layer probe: every case as expected")
