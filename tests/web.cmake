# The web build (make web → build-web/dist) played in Debian's headless chromium through our
# own DevTools-protocol client (tests/web/): the lobby, a touch on the start button, a drag
# that throws, the bot clearing two stages, and progress kept across a browser restart. The
# test reports itself skipped when the dist folder has no index.html; once it has one, any
# misbehaviour fails it. Screenshots go to web_game/ in the build folder (docs/web/ holds the
# committed ones).
find_package(Python3 COMPONENTS Interpreter)
set(SK_WEB_DIST ${CMAKE_SOURCE_DIR}/build-web/dist CACHE PATH "The web build's dist folder the browser test serves")
if(Python3_Interpreter_FOUND)
  add_test(NAME web_game_in_chromium
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/web/web_game_test.py ${SK_WEB_DIST}
            --shots ${CMAKE_CURRENT_BINARY_DIR}/web_game)
  set_tests_properties(web_game_in_chromium PROPERTIES LABELS web TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
