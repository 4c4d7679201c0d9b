# Browser end-to-end cases: the page of build-web/site/ (scripts/web --build)
# in Debian's chromium, driven by puppeteer-core (tests/web/package.json,
# installed by scripts/deps), compared pixel for pixel with the headless
# device. Each case serves the site on a free 127.0.0.1 port of its own.
#
#   pixed_web_case(NAME MODE END SCRIPT [SCRIPT...] [ADD FILE...] [FOLDER NAME...] [STORAGE_FULL] [HELD] [TOUCH] [PHONE])
# MODE: the address's ?mode= word, "-" for none (the text menu). END: ""
# (none), "file:NAME.PIX", "break", "exit:CODE", "delete:NAME.PIX" or
# "resize:WxH" (see web_case.js). Each
# SCRIPT is one visit of the page (the next one reloads it), in the headless
# device's key-script syntax; none, or "", is one visit without keys. ADD FILE puts FILE into the page's storage
# through "Add a picture" first. FOLDER NAME makes an empty folder NAME in the
# page's storage and the headless run's directory. STORAGE_FULL: the browser's storage refuses
# every write. HELD: a run of one key is typed as that key held down (the
# browser's repeats count as presses). TOUCH: the script's pointer events
# are a finger's on a phone's screen (a press and a release a tap), on its
# side; PHONE: upright, where the screen is two views.
if(NOT TARGET pixed_headless_shot)
  return()
endif()
find_program(PIXED_NODE node)
if(NOT PIXED_NODE)
  message(STATUS "node not found: no browser cases (scripts/deps installs it)")
  return()
endif()
set(PIXED_WEB_SITE_DIR ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH
    "The page the browser cases open (scripts/web --build makes it)")
set(PIXED_WEB_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

function(pixed_web_case name mode end)
  cmake_parse_arguments(PARSE_ARGV 3 case "STORAGE_FULL;HELD;TOUCH;PHONE" "" "ADD;FOLDER")
  set(scripts "")
  foreach(script IN LISTS case_UNPARSED_ARGUMENTS)
    list(APPEND scripts --script "${script}")
  endforeach()
  set(adds "")
  foreach(file IN LISTS case_ADD)
    list(APPEND adds --add ${PIXED_WEB_TEST_DIR}/pictures/${file})
  endforeach()
  foreach(folder IN LISTS case_FOLDER)
    list(APPEND adds --folder ${folder})
  endforeach()
  if(case_STORAGE_FULL)
    list(APPEND adds --storage full)
  endif()
  if(case_HELD)
    list(APPEND adds --typing held)
  endif()
  if(case_TOUCH)
    list(APPEND adds --pointing touch)
  endif()
  if(case_PHONE)
    list(APPEND adds --pointing phone)
  endif()
  add_test(NAME web.${name}
           COMMAND ${PIXED_NODE} ${PIXED_WEB_TEST_DIR}/web_case.js
                   --site ${PIXED_WEB_SITE_DIR} --shot $<TARGET_FILE:pixed_headless_shot>
                   --out ${CMAKE_BINARY_DIR}/test-output --name ${name} --mode ${mode}
                   --end "${end}" ${scripts} ${adds})
  set_tests_properties(web.${name} PROPERTIES TIMEOUT 90 LABELS web
                       ENVIRONMENT "NODE_PATH=${PIXED_WEB_TEST_DIR}/node_modules")
endfunction()

# The window's cases of the program itself, with the same key scripts: its
# start-up in each mode, menu moves, painting with colour changes, the size
# dialog, save, clear and load. (The probe, and closing or resizing the
# window, are the window's own.)
get_property(window_cases GLOBAL PROPERTY PIXED_WINDOW_CASES)
foreach(window_case IN LISTS window_cases)
  string(REPLACE "|" ";" fields "${window_case}")
  list(GET fields 0 name)
  list(GET fields 1 program)
  list(GET fields 2 mode)
  list(GET fields 3 script)
  list(GET fields 4 end)
  if(program STREQUAL "pixed" AND (end STREQUAL "" OR end MATCHES "^(file:|break$)"))
    pixed_web_case(${name} ${mode} "${end}" "${script}")
  endif()
endforeach()

# A save that the browser's storage refuses is a file error in the panel,
# and leaves no picture behind: Load in the same visit finds none.
pixed_web_case(v2_storage_full v2 "" "{Down}{Enter}full{Enter}x{Up}{Enter}full{Enter}" STORAGE_FULL)
# Held keys repeat like presses: menu moves, then cursor moves and painting.
pixed_web_case(v1_held_keys v1 "" "{Down}{Down}{Down}{Enter}+++ {Right}{Right}{Right}{Right} {Down}{Down}{Down}" HELD)
# Ctrl+C ends the program like a break; the screen follows the browser
# window's size.
pixed_web_case(ega_break ega break "{Down}{Down}")
pixed_web_case(v1_resize v1 "resize:2200x1300" "{Down}")
# A finger: taps on cells from the main menu and in the editor, and a touch
# drag that leaves the picture and comes back; a tap on "Save picture".
pixed_web_case(touch_tap ega "" "++{press 45,25}{release 45,25}+{press 125,85}{release 125,85}" TOUCH)
pixed_web_case(touch_drag ega "file:drag.PIX"
  "+++{press 15,15}{release 15,15}{press 55,55}{drag 155,55}{drag 255,105}{drag 335,105}{drag 205,205}{release 205,205}{press 500,45}{release 500,45}drag{Enter}"
  TOUCH)
# An upright phone: taps and a drag on the grid's view, taps on the menu
# in the other view ("Edit picture", "Save picture"), each mapped through
# the view it lands on.
pixed_web_case(phone_views v2 "file:views.PIX"
  "+++{press 45,25}{release 45,25}{press 55,55}{drag 155,55}{drag 255,105}{release 255,105}{press 500,110}{release 500,110}{press 125,85}{release 125,85}{press 500,45}{release 500,45}views{Enter}"
  PHONE)
# Undo and redo in the page, with Ctrl and with a Mac's Cmd; an ending with
# unsaved paint keeps it as UNSAVED1.PIX; a reload with unsaved paint asks
# the browser's question first.
pixed_web_case(undo_redo ega "" "{Down}{Down}{Down}{Enter}+ {Right}++ {Ctrl+Z}{Ctrl+Shift+Z}{Cmd+Z}{Ctrl+Z}{Ctrl+Y}{Cmd+Shift+Z}")
pixed_web_case(exit_keeps_unsaved v1 "exit:0" "{Down}{Down}{Down}{Enter}+ {Right}{Esc}{Down}{Down}{Enter}")
pixed_web_case(reload_asks_when_unsaved v2 asked "{Down}{Down}{Down}{Enter}+ {Esc}" "{Down}")
# A file error: loading a picture that is not there.
pixed_web_case(ega_load_missing ega "" "{Enter}nothere{Enter}")
# A fault whose message carries the system's own number: the page's C
# library numbers it otherwise, and the page shows Linux's number as the
# window does ("Name is a directory (error 21)").
pixed_web_case(ega_load_a_folder ega "" "{Enter}DIR{Enter}" FOLDER DIR.PIX)
# A saved picture is still there after a reload, and loads.
pixed_web_case(reload_keeps_picture v2 "file:keep.PIX"
  "{Down}{Down}{Down}{Enter}++ {Right}{F2}+ {Esc}{Up}{Up}{Enter}keep{Enter}"
  "{Enter}keep{Enter}")
# A picture put into the storage with "Add a picture" loads; a damaged one
# shows its error in the panel. Delete takes a picture out of the storage.
pixed_web_case(added_picture_loads ega "delete:ADDED.PIX" "{Enter}ADDED{Enter}" ADD ADDED.PIX)
pixed_web_case(added_damaged_picture v1 "" "{Enter}DAMAGED{Enter}"
  ADD DAMAGED.PIX)
# Without a mode: the text menu in the console area, then a choice; an
# invalid key ends the program with exit code 1; Exit with 0.
pixed_web_case(menu_text - "" "")
pixed_web_case(menu_chooses_mode - "" "c")
pixed_web_case(menu_invalid_key - "exit:1" "x")
pixed_web_case(exit_from_menu ega "exit:0" "{Up}{Enter}")

# The page around the editor (web_page.js): tabs sharing the storage, Add
# and Delete asking, the screen at people's sizes (a screenshot of each in
# test-output/), the keyboard and what a screen reader meets, the Keys card
# and the line read out, a phone's key bar and text field, the page with no
# network after one visit, the site served compressed and cached, and PNG
# in and out as pixconv makes and takes it, the status card and the palette
# against the headless run's status and keys, a picture shared by link, and
# all pictures out and in as a ZIP.
foreach(page_case tabs tabs_save_save tabs_save_delete tabs_delete_save dot_names add_names add_and_delete
                  screen_sizes keyboard keys_card touch offline stale_deploy served png status_and_palette
                  share zip)
  add_test(NAME web.${page_case}
           COMMAND ${PIXED_NODE} ${PIXED_WEB_TEST_DIR}/web_page.js
                   --site ${PIXED_WEB_SITE_DIR} --shot $<TARGET_FILE:pixed_headless_shot>
                   --out ${CMAKE_BINARY_DIR}/test-output --case ${page_case}
                   --pixconv $<TARGET_FILE:pixconv>)
  set_tests_properties(web.${page_case} PROPERTIES TIMEOUT 120 LABELS web
                       ENVIRONMENT "NODE_PATH=${PIXED_WEB_TEST_DIR}/node_modules")
endforeach()

# The audits (web_audit.js): axe-core in every wait of the program, and
# Lighthouse 12.2.3 on a phone and a desktop: 100 in accessibility, best
# practices and SEO (the performance score is a benchmark, bench/README.md).
foreach(audit axe lighthouse-mobile lighthouse-desktop)
  string(REPLACE "-" "_" audit_name ${audit})
  add_test(NAME web.${audit_name}
           COMMAND ${PIXED_NODE} ${PIXED_WEB_TEST_DIR}/web_audit.js --site ${PIXED_WEB_SITE_DIR} --case ${audit})
  set_tests_properties(web.${audit_name} PROPERTIES TIMEOUT 180 LABELS web
                       ENVIRONMENT "NODE_PATH=${PIXED_WEB_TEST_DIR}/node_modules;CHROME_PATH=/usr/bin/chromium")
endforeach()

# The cases' runner itself (runner_test.js): a case made to fail on purpose
# (failing_case.js), once by throwing and once by a promise no one waited
# for, must end within 10 s with exit code 1, take its browser and its
# server down with it and leave no temporary folder.
add_test(NAME web.runner_fails_fast
         COMMAND ${PIXED_NODE} ${PIXED_WEB_TEST_DIR}/runner_test.js --site ${PIXED_WEB_SITE_DIR})
set_tests_properties(web.runner_fails_fast PROPERTIES TIMEOUT 120 LABELS web
                     ENVIRONMENT "NODE_PATH=${PIXED_WEB_TEST_DIR}/node_modules")
