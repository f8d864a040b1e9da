# The layers of src/ and what each folder may include (docs/architecture.md explains them).
# Run as a script at every build:  cmake -DKALV_SOURCE_DIR=<src> -P IncludeRules.cmake
# An #include "folder/..." of a folder that its own folder may not include fails the build with
# the file, the line and the rule; so does a folder that is not in the table below.
#
# A folder is a top-level folder of src/, or platform/NAME. Including one's own folder is always
# allowed; <...> includes (the standard library, Qt, system headers) are not checked here (the
# core's libraries do not link Qt, so a Qt include in the core fails on its own).

set(kalv_ports platform/dbase platform/dialogs platform/profile platform/progress platform/starter
    platform/programdir)
set(kalv_core ${kalv_ports} util settings catalogue generator launch printing import spreadsheet)

# The base: text, files, code pages.
set(allow_util "")
# The ports and the table engine: the outside world behind narrow seams.
set(allow_platform/dbase util)
set(allow_platform/dialogs util)
set(allow_platform/profile util)
set(allow_platform/starter util)
set(allow_platform/programdir util)
set(allow_platform/progress util platform/dialogs)
# The subsystems of the core, each over the ports.
set(allow_settings util platform/profile platform/dialogs)
set(allow_catalogue util platform/dbase platform/dialogs platform/progress)
set(allow_generator util platform/dbase platform/dialogs platform/progress settings catalogue)
set(allow_launch util platform/dialogs platform/starter)
set(allow_printing util platform/dialogs platform/starter catalogue)
set(allow_import util platform/dbase platform/dialogs platform/progress catalogue launch)
set(allow_spreadsheet util platform/dbase platform/dialogs platform/progress catalogue import
    launch)
# The main form over the whole core.
set(allow_app ${kalv_core})
# The programs: the terminal front end, the Qt helpers, the window, the report runtime.
set(allow_cli ${kalv_core} app)
set(allow_qt util)
set(allow_gui ${kalv_core} app qt)
set(allow_report util platform/dbase platform/programdir catalogue qt)

if(NOT KALV_SOURCE_DIR)
  message(FATAL_ERROR "IncludeRules.cmake: KALV_SOURCE_DIR is not set")
endif()

function(kalv_folder_of relative out)
  string(REGEX MATCH "^platform/[^/]+" platform_folder "${relative}")
  if(platform_folder)
    set(${out} "${platform_folder}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${relative}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE kalv_sources RELATIVE ${KALV_SOURCE_DIR}
     ${KALV_SOURCE_DIR}/*.h ${KALV_SOURCE_DIR}/*.cpp)
set(kalv_faults "")
foreach(relative IN LISTS kalv_sources)
  if(NOT relative MATCHES "/")
    continue()
  endif()
  kalv_folder_of("${relative}" from)
  if(NOT DEFINED allow_${from})
    string(APPEND kalv_faults
           "  src/${relative}: the folder ${from} has no line in cmake/IncludeRules.cmake\n")
    continue()
  endif()
  file(STRINGS ${KALV_SOURCE_DIR}/${relative} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    kalv_folder_of("${included}" to)
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT EXISTS ${KALV_SOURCE_DIR}/${included})
      continue()  # not one of ours
    endif()
    list(FIND allow_${from} "${to}" found)
    if(found EQUAL -1)
      string(APPEND kalv_faults
             "  src/${relative}: includes \"${included}\", but ${from} may include only: "
             "${allow_${from}}\n")
    endif()
  endforeach()
endforeach()

if(kalv_faults)
  message(FATAL_ERROR "Include rules broken (see docs/architecture.md):\n${kalv_faults}")
endif()
