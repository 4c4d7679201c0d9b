# End-to-end tests: the real program in a real window under Xvfb, and the
# text menu in a terminal under tmux. Each case starts its own Xvfb.
#
# A window case is one line:
#   pixed_e2e_window_case(NAME PROGRAM MODE "KEYS" [END])
# PROGRAM: pixed, pixed-file (pixed MODE pictures/START.PIX, a small picture
# the case writes), pixed-full (the same with a 30 x 30 picture, every cell
# painted: window cases only), or probe (shows every colour and draws the code of each
# character read). KEYS: what is typed, in the headless device's key-script
# syntax (see ParseKeyScript; "" for nothing), and also {KP_Add},
# {KP_Subtract}, {KP_Up} and {KP_Down}, keypad keys that the window is typed
# and the headless device is given as the keys they stand for. The list is
# translated into xdotool's key names and pointer words for the window. The
# window, scaled back down, must match the headless screen pixel for pixel.
# END: "break" then types Ctrl+C and expects exit code 130; "close" then
# closes the window and expects exit code 130 within 3 s; "signal:NAME"
# sends the signal (TERM, HUP) and expects exit code 130 (after each of
# these three the state folder holds the picture the headless run keeps, or
# none); "resize:WxH" then
# resizes the window (use even margins) and expects the largest whole scale
# that fits, centred, with black borders; "file:NAME" compares the file the
# program wrote with the headless run's.
set(PIXED_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})

pixed_executable(pixed_headless_shot SOURCES ${PIXED_E2E_DIR}/headless_shot.cpp ${PIXED_E2E_DIR}/probe_entry.cpp
                 LINKS pixed_editor pixed_headless)
pixed_executable(pixed_e2e_probe SOURCES ${PIXED_E2E_DIR}/probe_main.cpp ${PIXED_E2E_DIR}/probe_entry.cpp
                 LINKS pixed_editor pixed_window)

# A stand-in for the speech server: what the window says, logged.
pixed_executable(pixed_speech_standin SOURCES ${PIXED_E2E_DIR}/speech_standin.cpp)

set(PIXED_E2E_OUT ${CMAKE_BINARY_DIR}/test-output)

# The key-script names that xdotool calls otherwise.
set(PIXED_E2E_XDOTOOL_NAMES Enter=Return Esc=Escape BS=BackSpace Space=space PgUp=Prior PgDn=Next
    Ins=Insert Del=Delete)
# The keypad keys: the key script's stand-in for each.
set(PIXED_E2E_KEYPAD KP_Add=+ KP_Subtract=- KP_Up={Up} KP_Down={Down})
set(PIXED_E2E_CHARACTERS "+=plus" "-=minus" " =space" ".=period")

# pixed_e2e_keys(KEYS XKEYS_VAR SCRIPT_VAR): KEYS (see above) as xdotool
# words and as the headless device's key script.
function(pixed_e2e_keys keys xkeys_var script_var)
  set(xkeys "")
  set(script "")
  string(LENGTH "${keys}" n)
  set(i 0)
  while(i LESS n)
    string(SUBSTRING "${keys}" ${i} 1 c)
    set(word "")
    set(stands "")
    if(c STREQUAL "{")
      string(SUBSTRING "${keys}" ${i} -1 rest)
      string(FIND "${rest}" "}" close)
      if(close LESS 0)
        message(FATAL_ERROR "e2e keys '${keys}': a '{' without its '}'")
      endif()
      math(EXPR inner "${close} - 1")
      string(SUBSTRING "${rest}" 1 ${inner} name)
      math(EXPR i "${i} + ${close} + 1")
      set(stands "{${name}}")
      set(word "${name}")
      foreach(pair IN LISTS PIXED_E2E_XDOTOOL_NAMES PIXED_E2E_KEYPAD)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 from)
        list(GET pair 1 to)
        if(name STREQUAL from)
          if(name MATCHES "^KP_")
            set(stands "${to}")
          else()
            set(word "${to}")
          endif()
        endif()
      endforeach()
      if(name MATCHES "^Alt\\+(.)$")
        string(TOLOWER "alt+${CMAKE_MATCH_1}" word)
      elseif(name MATCHES "^((Ctrl|Shift)\\+)+[A-Z]$")
        string(TOLOWER "${name}" word)
      elseif(name MATCHES "^([a-z]+) ([0-9]+,[0-9]+)$")
        set(word "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
      endif()
    else()
      math(EXPR i "${i} + 1")
      set(stands "${c}")
      set(word "${c}")
      if(c MATCHES "^[A-Z]$")
        string(TOLOWER "shift+${c}" word)
      endif()
      foreach(pair IN LISTS PIXED_E2E_CHARACTERS)
        string(SUBSTRING "${pair}" 0 1 from)
        string(SUBSTRING "${pair}" 2 -1 to)
        if(c STREQUAL from)
          set(word "${to}")
        endif()
      endforeach()
    endif()
    string(APPEND xkeys " ${word}")
    string(APPEND script "${stands}")
  endwhile()
  string(STRIP "${xkeys}" xkeys)
  set(${xkeys_var} "${xkeys}" PARENT_SCOPE)
  set(${script_var} "${script}" PARENT_SCOPE)
endfunction()

function(pixed_e2e_window_case name program mode keys)
  pixed_e2e_add_window_test(${name} ${program} ${mode} "${keys}" ${ARGN})
  # The browser cases (tests/web/web.cmake) type the same key scripts.
  set_property(GLOBAL APPEND PROPERTY PIXED_WINDOW_CASES "${name}|${program}|${mode}|${script}|${ARGN}")
endfunction()

# pixed_e2e_window_case_without(EXTENSION NAME PROGRAM MODE KEYS [END]): a
# window case on an X server without that extension (a window case only:
# the page has no such server).
function(pixed_e2e_window_case_without extension name program mode keys)
  pixed_e2e_add_window_test(${name} ${program} ${mode} "${keys}" ${ARGN})
  set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "E2E_XVFB_ARGS=-extension ${extension}")
endfunction()

# The test of a window case; sets script in the caller to the key script.
function(pixed_e2e_add_window_test name program mode keys)
  if(ARGN AND NOT ARGN MATCHES "^(break|close|signal:[A-Z]+|display|resize:[0-9]+x[0-9]+|file:.+)$")
    message(FATAL_ERROR "pixed_e2e_window_case(${name} PROGRAM MODE KEYS [END]): unknown END '${ARGN}'")
  endif()
  pixed_e2e_keys("${keys}" xkeys script)
  set(script "${script}" PARENT_SCOPE)
  add_test(NAME e2e.${name}
           COMMAND bash ${PIXED_E2E_DIR}/window_case.sh $<TARGET_FILE_DIR:pixed> ${PIXED_E2E_OUT}
                   ${name} ${program} ${mode} "${xkeys}" "${script}" ${ARGN})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 90 LABELS e2e)
endfunction()

# pixed_e2e_terminal_case(NAME "TMUX KEYS" "TEXT TO SEE" EXIT_CODE [window])
function(pixed_e2e_terminal_case name keys text code)
  add_test(NAME e2e.${name}
           COMMAND bash ${PIXED_E2E_DIR}/terminal_case.sh $<TARGET_FILE_DIR:pixed> ${name}
                   "${keys}" "${text}" ${code} ${ARGN})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 90 LABELS e2e)
endfunction()

find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pixed_executable(pixed_e2e_close SOURCES ${PIXED_E2E_DIR}/close_window.cpp LINKS PkgConfig::X11)

# The test programs (shot, probe, close) sit next to pixed.
set_target_properties(pixed_headless_shot pixed_e2e_probe pixed_e2e_close pixed_speech_standin PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program after start-up, in each mode (the window's size included).
pixed_e2e_window_case(ega_startup pixed ega "")
pixed_e2e_window_case(v1_startup pixed v1 "")
pixed_e2e_window_case(v2_startup pixed v2 "")
# The editor itself: colour keys, the grid editor, and the save panel
# sliding in (paced by pauses) with a name being typed.
pixed_e2e_window_case(editor_paint pixed ega
  "++{Down}{Down}{Down}{Enter} {Right} {F4}{PgDn}{PgDn}{Left}{Esc}-")
pixed_e2e_window_case(v1_save_panel pixed v1 "{Down}{Enter}aB")
# The menu highlight moved with the arrows and the typed capitals, in two modes.
pixed_e2e_window_case(ega_menu_moves pixed ega "{Up}{Up}P{Down}")
pixed_e2e_window_case(v2_menu_moves pixed v2 "{Down}{Down}{Down}{Up}")
# A pattern painted with colour changes, continuous painting and wrap-around.
pixed_e2e_window_case(ega_paint_pattern pixed ega
  "{F2}+{Down}{Down}{Down}{Enter} {Right}{F1}+ {Up}{F4}{Home}{Home}{Home}{F4}- {Esc}")
pixed_e2e_window_case(v1_paint_pattern pixed v1
  "{F3}--{Down}{Down}{Down}{Enter} {End} {PgUp} {Esc}")
# The size dialog: 7 x 12, then Esc in the first prompt keeps the painting.
pixed_e2e_window_case(ega_size_dialog pixed ega
  "{Up}{Up}{Enter}0712{Up}{Enter}+ {Esc}{Down}{Enter}{Esc}")
# Paint, save, clear, load: the screen and the file on disk.
pixed_e2e_window_case(ega_save_clear_load pixed ega
  "{Down}{Down}{Down}{Enter}+ {Right}+ {Down}+ {Esc}{Up}{Up}{Enter}pic{Enter}{Down}{Enter}{Up}{Up}{Enter}pic{Enter}"
  file:pic.PIX)
# A picture named on the command line: opened at start-up, saved under
# another name beside itself.
pixed_e2e_window_case(v2_open_file pixed-file v2 "{Down}{Enter}copy{Enter}"
  file:pictures/copy.PIX)
# The palettes, and characters typed into the window as ReadKeyChar returns them.
pixed_e2e_window_case(probe_ega_keys probe ega
  "aH+-{KP_Add}{KP_Subtract} {F1}{F10}{F11}{F12}{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}{Alt+B}{Alt+X}{Enter}{Esc}{BS}{Tab}{KP_Up}{KP_Down}"
  break)
# Keys typed during a 600 ms pause ("w") are kept, in order.
pixed_e2e_window_case(probe_type_ahead probe ega "waBc{Up}d")
# Closing the window while a key is awaited, and during a 5 s pause ("p").
pixed_e2e_window_case(close_awaiting_key pixed ega "" close)
pixed_e2e_window_case(close_in_pause probe ega "p" close)
pixed_e2e_window_case(probe_v2_palette probe v2 "" resize:1500x1000)
pixed_e2e_window_case(probe_v1_palette probe v1 "" resize:700x500)
# Where the X server cannot scale the screen from shared memory (here: it
# has none), the window draws through its own surface, which must show the
# same.
pixed_e2e_window_case_without(MIT-SHM editor_paint_own_scaling pixed ega
  "++{Down}{Down}{Down}{Enter} {Right} {F4}{PgDn}{PgDn}{Left}{Esc}-")
pixed_e2e_window_case_without(MIT-SHM probe_v2_palette_own_scaling probe v2 "" resize:1500x1000)
pixed_e2e_window_case_without(RENDER v1_save_panel_own_scaling pixed v1 "{Down}{Enter}aB")
# Unsaved paint kept in the state folder at each ending: closing the window,
# Ctrl+C, SIGTERM, SIGHUP and the display going away; and nothing kept
# after paint and undo.
pixed_e2e_window_case(close_keeps_unsaved pixed ega "{Down}{Down}{Down}{Enter}+ {Right}" close)
pixed_e2e_window_case(break_keeps_unsaved pixed v2 "{Down}{Down}{Down}{Enter}+ {Esc}" break)
pixed_e2e_window_case(term_keeps_unsaved pixed ega "{Down}{Down}{Down}{Enter}+{F4}{Right}{Down}" signal:TERM)
pixed_e2e_window_case(hup_keeps_unsaved pixed v1 "{Down}{Down}{Down}{Enter}+ {Ctrl+Shift+Z}{Esc}" signal:HUP)
pixed_e2e_window_case(display_keeps_unsaved pixed v2 "{Down}{Down}{Down}{Enter}+ {PgDn} {Esc}" display)
pixed_e2e_window_case(undone_keeps_nothing pixed ega "{Down}{Down}{Down}{Enter}+ {Ctrl+Z}{Ctrl+Y}{Ctrl+Z}" close)
# A step of all 900 cells undone and redone: it goes to the screen a part at
# a time, drawn by the X server while the next part is painted.
pixed_e2e_add_window_test(undo_full_clear pixed-full v2 "{Down}{Down}{Enter}{Ctrl+Z}{Ctrl+Y}{Ctrl+Z}")

# The pointer (pointer events in the key list, at screen pixels): clicks on
# cells from the main menu and in the editor, a drag that leaves the picture
# and comes back, right clicks and the wheel, and a click on a menu item
# that opens the Save panel (its name typed, the file compared).
pixed_e2e_window_case(pointer_click pixed ega
  "+++{press 45,25}{release 45,25}{press 125,85}{release 125,85}+{press 295,295}")
pixed_e2e_window_case(pointer_drag pixed v1
  "++{press 5,5}{drag 95,45}{drag 205,45}{drag 335,65}{drag 205,145}{drag 175,155}{release 175,155}{Esc}")
pixed_e2e_window_case(pointer_right_click pixed ega
  "++++{Down}{Down}{Down}{Enter} {Esc}{right 155,155}+{right 5,5}{wheelup 5,5}{wheelup 500,20}{wheeldown 5,5}")
pixed_e2e_window_case(pointer_menu_click pixed ega
  "+{press 5,5}{release 5,5}{press 500,45}pic{Enter}"
  file:pic.PIX)
# The drawing tools' keys, and presses that finish their marks: a line, a
# rectangle and a box with mirror painting on, a fill, and a mark left set.
pixed_e2e_window_case(pointer_finishes_mark pixed ega
  "{Down}{Down}{Down}{Enter}+l{press 95,55}{release 95,55}m++r{Right}{press 205,145}{release 205,145}+b{press 35,255}{release 35,255}mmm++{PgDn}f{Right}l{Right}{Right}")

# The window's speech, against a stand-in speech server on a private socket:
#   pixed_e2e_speech_case(NAME PROGRAM MODE "KEYS" [no-server])
# PROGRAM pixed or probe, KEYS as for a window case (keys only). The texts
# and SSIP priorities the server gets are the headless run's sentences (see
# speech_case.sh); with no-server, one line on standard error and the
# program goes on.
function(pixed_e2e_speech_case name program mode keys)
  pixed_e2e_keys("${keys}" xkeys script)
  add_test(NAME e2e.${name}
           COMMAND bash ${PIXED_E2E_DIR}/speech_case.sh $<TARGET_FILE_DIR:pixed> ${name} ${program} ${mode}
                   "${xkeys}" "${script}" ${ARGN})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 90 LABELS e2e)
endfunction()
# The probe says each character it reads: messages, moves, alerts, and a
# sentence that is a dot alone (SSIP doubles a leading dot).
pixed_e2e_speech_case(speech_probe probe ega "am.mmxb{Up}m")
# The editor's own sentences over the steps of drawing and saving a picture.
pixed_e2e_speech_case(speech_editor pixed v2
  "{Down}{Down}{Down}{Enter}{F2}+{Right}{Right} {Down}{F4}{Right}{Left}{F4}{Ctrl+Z}{Ctrl+Y}{Esc}{Up}{Up}{Enter}BOX{Enter}{Down}{Enter}NONE{Enter}x")
# Without a speech server: one line on standard error, and the editor goes on.
pixed_e2e_speech_case(speech_no_server pixed ega "{Down}{Up}" no-server)

# The text menu in a terminal.
pixed_e2e_terminal_case(menu_opens_window "a" "" 130 window)
pixed_e2e_terminal_case(menu_invalid_key "x" "Error - please restart!" 1)
pixed_e2e_terminal_case(menu_break "C-c" "" 130)

# "Exit" 30 times with every CPU kept busy: exit code 0 and nothing on
# standard error each time. The one window case that is never retried.
add_test(NAME e2e.exit_under_load
         COMMAND bash ${PIXED_E2E_DIR}/exit_under_load.sh $<TARGET_FILE_DIR:pixed> 30)
set_tests_properties(e2e.exit_under_load PROPERTIES TIMEOUT 300 LABELS "e2e;noretry")

# Signals while the text menu waits, from an interactive shell in tmux:
# pixed_e2e_terminal_signal_case(NAME SHELL SIGNAL), see terminal_signal_case.sh.
function(pixed_e2e_terminal_signal_case name shell sig)
  add_test(NAME e2e.${name}
           COMMAND bash ${PIXED_E2E_DIR}/terminal_signal_case.sh $<TARGET_FILE_DIR:pixed> ${name}
                   ${shell} ${sig})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 90 LABELS e2e)
endfunction()
# Stopped and continued with fg: a key counts again without Enter or echo.
pixed_e2e_terminal_signal_case(menu_stop_and_fg_bash bash TSTP)
pixed_e2e_terminal_signal_case(menu_stop_and_fg_dash dash TSTP)
# The same, stopped by Ctrl+Z typed into the menu.
pixed_e2e_terminal_signal_case(menu_ctrl_z_and_fg_bash bash CTRL-Z)
pixed_e2e_terminal_signal_case(menu_ctrl_z_and_fg_dash dash CTRL-Z)
# Ended by a signal under a shell that does not put the terminal back.
pixed_e2e_terminal_signal_case(menu_sigusr1_dash dash USR1)
pixed_e2e_terminal_signal_case(menu_sigpipe_dash dash PIPE)
pixed_e2e_terminal_signal_case(menu_sigterm_dash dash TERM)

# The end of the input in the text menu: exit code 130. No terminal and no
# window, so never retried.
add_test(NAME e2e.menu_end_of_input
         COMMAND bash ${PIXED_E2E_DIR}/end_of_input.sh $<TARGET_FILE_DIR:pixed>)
set_tests_properties(e2e.menu_end_of_input PROPERTIES TIMEOUT 60 LABELS "e2e;noretry")

# The desktop entry's "Recover unsaved picture" action: a window closed
# with unsaved changes, then the action's command opens the kept picture.
add_test(NAME e2e.recover_action
         COMMAND bash ${PIXED_E2E_DIR}/recover_case.sh $<TARGET_FILE_DIR:pixed> ${PROJECT_SOURCE_DIR}/docs/pixed.desktop)
set_tests_properties(e2e.recover_action PROPERTIES TIMEOUT 90 LABELS e2e)
