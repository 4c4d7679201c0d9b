# The page's side of the numbers it shares with the program: an ES module
# (shared.js) made from graphics/page_shared.h, with the main menu's item
# texts from screen/layout.h's kMenu, so that the JavaScript never spells
# one of them itself.
#
#   cmake -DSOURCE=ROOT -DOUT=FILE -P cmake/page_shared.cmake
#
# Included (not run), it defines pixed_page_calls(VAR): the functions the
# page calls, for the list of the build's exports.
#
# The header is read as it is written (see its opening comment); a form this
# reader does not know stops the build with a message, rather than leaving a
# number out of the page.

# The header's text without its comments, its semicolons as "`" so that
# CMake's lists leave the text whole.
function(_pixed_shared_text file out)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "page_shared: ${file} is missing")
  endif()
  file(READ ${file} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE ";" "`" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The quoted strings of an initializer, in order, as a list.
function(_pixed_shared_strings body out)
  string(REGEX MATCHALL "\"[^\"]*\"" quoted "${body}")
  set(strings "")
  foreach(item IN LISTS quoted)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" item "${item}")
    if(item MATCHES "[\\\\']")
      message(FATAL_ERROR "page_shared: the string ${item} holds a quote or a backslash")
    endif()
    list(APPEND strings "${item}")
  endforeach()
  set(${out} "${strings}" PARENT_SCOPE)
endfunction()

function(pixed_page_calls out)
  _pixed_shared_text(${PROJECT_SOURCE_DIR}/graphics/page_shared.h text)
  if(NOT text MATCHES "constexpr const char\\* kPageCalls\\[\\] = {([^}]*)}")
    message(FATAL_ERROR "page_shared: graphics/page_shared.h has no kPageCalls")
  endif()
  _pixed_shared_strings("${CMAKE_MATCH_1}" calls)
  set(${out} "${calls}" PARENT_SCOPE)
endfunction()

# The JavaScript of the header's enums, constants and string lists.
function(_pixed_shared_module header layout out)
  _pixed_shared_text(${header} text)
  set(js "")
  string(REGEX MATCHALL "enum (class )?[A-Za-z0-9_]+( *: *[a-z0-9_]+)? *{[^}]*}" enums "${text}")
  foreach(enum IN LISTS enums)
    string(REGEX MATCH "^enum (class )?([A-Za-z0-9_]+)[^{]*{([^}]*)}" found "${enum}")
    set(name ${CMAKE_MATCH_2})
    string(REPLACE "," ";" entries "${CMAKE_MATCH_3}")
    set(next 0)
    set(fields "")
    foreach(entry IN LISTS entries)
      string(STRIP "${entry}" entry)
      if(entry STREQUAL "")
        continue()
      endif()
      if(entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*) *= *([0-9]+)$")
        set(next ${CMAKE_MATCH_2})
        set(entry ${CMAKE_MATCH_1})
      elseif(NOT entry MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "page_shared: the enumerator \"${entry}\" of ${name} is not NAME or NAME = N")
      endif()
      list(APPEND fields "${entry}: ${next}")
      math(EXPR next "${next} + 1")
    endforeach()
    list(JOIN fields ", " fields)
    string(APPEND js "export const ${name} = Object.freeze({${fields}});\n")
  endforeach()
  string(REGEX MATCHALL "constexpr int k[A-Za-z0-9_]+ = [^`]*`" constants "${text}")
  foreach(constant IN LISTS constants)
    if(NOT constant MATCHES "^constexpr int (k[A-Za-z0-9_]+) = ([0-9]+)`$")
      message(FATAL_ERROR "page_shared: \"${constant}\" is not constexpr int kName = N")
    endif()
    string(APPEND js "export const ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2};\n")
  endforeach()
  string(REGEX MATCHALL "constexpr const char\\* k[A-Za-z0-9_]+\\[\\] = {[^}]*}" lists "${text}")
  foreach(strings IN LISTS lists)
    string(REGEX MATCH "^constexpr const char\\* (k[A-Za-z0-9_]+)\\[\\] = {([^}]*)}" found "${strings}")
    set(name ${CMAKE_MATCH_1})
    _pixed_shared_strings("${CMAKE_MATCH_2}" items)
    list(JOIN items "', '" items)
    string(APPEND js "export const ${name} = Object.freeze(['${items}']);\n")
  endforeach()
  if(js STREQUAL "")
    message(FATAL_ERROR "page_shared: ${header} holds nothing this reader knows")
  endif()

  # The menu's items, texts first in each entry of kMenu's initializer.
  _pixed_shared_text(${layout} text)
  if(NOT text MATCHES "MenuEntry kMenu\\[[A-Za-z0-9_]*\\] = {([^`]*)}`")
    message(FATAL_ERROR "page_shared: ${layout} has no kMenu table")
  endif()
  string(REGEX MATCHALL "{ *\"[^\"]*\"" entries "${CMAKE_MATCH_1}")
  set(items "")
  foreach(entry IN LISTS entries)
    _pixed_shared_strings("${entry}" item)
    list(APPEND items "${item}")
  endforeach()
  if(NOT items)
    message(FATAL_ERROR "page_shared: ${layout}'s kMenu lists no item")
  endif()
  list(JOIN items "', '" items)
  string(APPEND js "export const kMenuItems = Object.freeze(['${items}']);\n")
  set(${out} "${js}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DSOURCE=ROOT -DOUT=FILE -P cmake/page_shared.cmake")
  endif()
  _pixed_shared_module(${SOURCE}/graphics/page_shared.h ${SOURCE}/screen/layout.h js)
  set(content "// The numbers the page shares with the program: made by cmake/page_shared.cmake\n")
  string(APPEND content "// from graphics/page_shared.h and screen/layout.h. Do not edit.\n${js}")
  file(CONFIGURE OUTPUT ${OUT} CONTENT "${content}" @ONLY)
endif()
