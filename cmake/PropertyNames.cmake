# The property names of output/property_names.def for the scripts compiled into the module
# and the tools. A script names a property as <object>.<Id> (P.ScreenRelativeRectangle) and
# defines the object as {/*@PROPERTY_NAMES@*/}; tessivane_splice_property_names replaces
# that mark with the entries Id: "Name" of the ids the script uses, in the table's order.
# An id the table does not hold stops the configuration. tests/js/page_scripts.js splices
# the same way for the scripts' tests under Node.js.
set(TESSIVANE_PROPERTY_NAMES ${CMAKE_CURRENT_LIST_DIR}/../output/property_names.def)
cmake_path(NORMAL_PATH TESSIVANE_PROPERTY_NAMES)

# tessivane_splice_property_names(<variable holding the script> <object> <script's name>)
function(tessivane_splice_property_names text_var object script)
  set(text "${${text_var}}")
  set(mark "/*@PROPERTY_NAMES@*/")
  string(FIND "${text}" "${mark}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${script}: no ${mark} to put the property names at")
  endif()

  # The ids the script uses: <object>.<Id> where <object> is not the end of a longer name
  # (those are taken out first).
  string(REGEX REPLACE "([A-Za-z0-9_$.])${object}\\." "\\1 " alone "${text}")
  string(REGEX MATCHALL "${object}\\.[A-Za-z0-9_]+" uses "${alone}")
  set(used "")
  foreach(use IN LISTS uses)
    string(REGEX REPLACE "^${object}\\." "" id "${use}")
    list(APPEND used ${id})
  endforeach()
  list(REMOVE_DUPLICATES used)

  file(STRINGS ${TESSIVANE_PROPERTY_NAMES} rows REGEX "^PROPERTY_NAME")
  set(known "")
  set(entries "")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^PROPERTY_NAME\\(([A-Za-z0-9]+), (\"[^\"\\\\]+\")\\)$")
      message(FATAL_ERROR "${TESSIVANE_PROPERTY_NAMES}: a row not of the form PROPERTY_NAME(Id, \"Name\"): ${row}")
    endif()
    list(APPEND known ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_1 IN_LIST used)
      if(entries)
        string(APPEND entries ", ")
      endif()
      string(APPEND entries "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(id IN LISTS used)
    if(NOT id IN_LIST known)
      message(FATAL_ERROR "${script} uses ${object}.${id}, which ${TESSIVANE_PROPERTY_NAMES} does not hold")
    endif()
  endforeach()

  string(REPLACE "${mark}" "${entries}" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSIVANE_PROPERTY_NAMES})
endfunction()
