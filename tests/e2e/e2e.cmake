# End-to-end tests: the real program in a real window under Xvfb, and the
# text menu in a terminal under tmux. Each case starts its own Xvfb.
#
# A window case is one line:
#   pixed_e2e_window_case(NAME PROGRAM MODE "XDOTOOL KEYS" "KEY SCRIPT" [break])
# PROGRAM: pixed, pixed-file (pixed MODE pictures/START.PIX, a small picture
# the case writes), or probe (shows every colour and draws the code of each
# character read). XDOTOOL KEYS: blank-separated xdotool key names typed into
# the window ("" for none); KEY SCRIPT: the same keys for the headless device
# (see ParseKeyScript). The window, scaled back down, must match the headless
# screen pixel for pixel. "break" then types Ctrl+C and expects exit code 130;
# "close" then closes the window and expects exit code 130 within 3 s;
# "resize:WxH" then resizes the window (use even margins) and expects the
# largest whole scale that fits, centred, with black borders.
set(PIXED_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})

pixed_executable(pixed_headless_shot SOURCES ${PIXED_E2E_DIR}/headless_shot.cpp ${PIXED_E2E_DIR}/probe_entry.cpp
                 LINKS pixed_editor pixed_headless)
pixed_executable(pixed_e2e_probe SOURCES ${PIXED_E2E_DIR}/probe_main.cpp ${PIXED_E2E_DIR}/probe_entry.cpp
                 LINKS pixed_editor pixed_window)

set(PIXED_E2E_OUT ${CMAKE_BINARY_DIR}/test-output)

function(pixed_e2e_window_case name program mode xkeys script)
  # The browser cases (tests/web/web.cmake) type the same key scripts.
  set_property(GLOBAL APPEND PROPERTY PIXED_WINDOW_CASES "${name}|${program}|${mode}|${script}|${ARGN}")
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
set_target_properties(pixed_headless_shot pixed_e2e_probe pixed_e2e_close PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program after start-up, in each mode (the window's size included).
pixed_e2e_window_case(ega_startup pixed ega "" "")
pixed_e2e_window_case(v1_startup pixed v1 "" "")
pixed_e2e_window_case(v2_startup pixed v2 "" "")
# The editor itself: colour keys, the grid editor, and the save panel
# sliding in (paced by pauses) with a name being typed.
pixed_e2e_window_case(editor_paint pixed ega
  "plus plus Down Down Down Return space Right space F4 Next Next Left Escape minus"
  "++{Down}{Down}{Down}{Enter} {Right} {F4}{PgDn}{PgDn}{Left}{Esc}-")
pixed_e2e_window_case(v1_save_panel pixed v1 "Down Return a shift+b" "{Down}{Enter}aB")
# The menu highlight moved with the arrows and the typed capitals, in two modes.
pixed_e2e_window_case(ega_menu_moves pixed ega "Up Up shift+p Down" "{Up}{Up}P{Down}")
pixed_e2e_window_case(v2_menu_moves pixed v2 "Down Down Down Up" "{Down}{Down}{Down}{Up}")
# A pattern painted with colour changes, continuous painting and wrap-around.
pixed_e2e_window_case(ega_paint_pattern pixed ega
  "F2 plus Down Down Down Return space Right F1 plus space Up F4 Home Home Home F4 minus space Escape"
  "{F2}+{Down}{Down}{Down}{Enter} {Right}{F1}+ {Up}{F4}{Home}{Home}{Home}{F4}- {Esc}")
pixed_e2e_window_case(v1_paint_pattern pixed v1
  "F3 minus minus Down Down Down Return space End space Prior space Escape"
  "{F3}--{Down}{Down}{Down}{Enter} {End} {PgUp} {Esc}")
# The size dialog: 7 x 12, then Esc in the first prompt keeps the painting.
pixed_e2e_window_case(ega_size_dialog pixed ega
  "Up Up Return 0 7 1 2 Up Return plus space Escape Down Return Escape"
  "{Up}{Up}{Enter}0712{Up}{Enter}+ {Esc}{Down}{Enter}{Esc}")
# Paint, save, clear, load: the screen and the file on disk.
pixed_e2e_window_case(ega_save_clear_load pixed ega
  "Down Down Down Return plus space Right plus space Down plus space Escape Up Up Return p i c Return Down Return Up Up Return p i c Return"
  "{Down}{Down}{Down}{Enter}+ {Right}+ {Down}+ {Esc}{Up}{Up}{Enter}pic{Enter}{Down}{Enter}{Up}{Up}{Enter}pic{Enter}"
  file:pic.PIX)
# A picture named on the command line: opened at start-up, saved under
# another name beside itself.
pixed_e2e_window_case(v2_open_file pixed-file v2 "Down Return c o p y Return" "{Down}{Enter}copy{Enter}"
  file:pictures/copy.PIX)
# The palettes, and characters typed into the window as ReadKeyChar returns them.
pixed_e2e_window_case(probe_ega_keys probe ega
  "a shift+h plus minus KP_Add KP_Subtract space F1 F10 F11 F12 Up Down Left Right Home End Prior Next Insert Delete alt+b alt+x Return Escape BackSpace Tab KP_Up KP_Down"
  "aH+-+- {F1}{F10}{F11}{F12}{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}{Alt+B}{Alt+X}{Enter}{Esc}{BS}{Tab}{Up}{Down}"
  break)
# Keys typed during a 600 ms pause ("w") are kept, in order.
pixed_e2e_window_case(probe_type_ahead probe ega "w a shift+b c Up d" "waBc{Up}d")
# Closing the window while a key is awaited, and during a 5 s pause ("p").
pixed_e2e_window_case(close_awaiting_key pixed ega "" "" close)
pixed_e2e_window_case(close_in_pause probe ega "p" "p" close)
pixed_e2e_window_case(probe_v2_palette probe v2 "" "" resize:1500x1000)
pixed_e2e_window_case(probe_v1_palette probe v1 "" "" resize:700x500)

# The pointer (pointer words in the xdotool list, screen pixels): clicks on
# cells from the main menu and in the editor, a drag that leaves the picture
# and comes back, right clicks and the wheel, and a click on a menu item
# that opens the Save panel (its name typed, the file compared).
pixed_e2e_window_case(pointer_click pixed ega
  "plus plus plus press:45,25 release:45,25 press:125,85 release:125,85 plus press:295,295"
  "+++{press 45,25}{release 45,25}{press 125,85}{release 125,85}+{press 295,295}")
pixed_e2e_window_case(pointer_drag pixed v1
  "plus plus press:5,5 drag:95,45 drag:205,45 drag:335,65 drag:205,145 drag:175,155 release:175,155 Escape"
  "++{press 5,5}{drag 95,45}{drag 205,45}{drag 335,65}{drag 205,145}{drag 175,155}{release 175,155}{Esc}")
pixed_e2e_window_case(pointer_right_click pixed ega
  "plus plus plus plus Down Down Down Return space Escape right:155,155 plus right:5,5 wheelup:5,5 wheelup:500,20 wheeldown:5,5"
  "++++{Down}{Down}{Down}{Enter} {Esc}{right 155,155}+{right 5,5}{wheelup 5,5}{wheelup 500,20}{wheeldown 5,5}")
pixed_e2e_window_case(pointer_menu_click pixed ega
  "plus press:5,5 release:5,5 press:500,45 p i c Return"
  "+{press 5,5}{release 5,5}{press 500,45}pic{Enter}"
  file:pic.PIX)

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
