# The include layering (game/layers.txt): the tree follows it, and the check catches a wrong
# include in its own fixture (tests/layers/fixture: a core file that includes a ui header and an
# engine header that includes the game, beside an allowed edge and app/ including everything).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers_includes
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_includes.py ${CMAKE_SOURCE_DIR})
add_test(NAME layers_includes_catch_wrong
  COMMAND sh -c "out=$(\"$0\" \"$1\" \"$2\" 2>&1); rc=$?; printf '%s\\n' \"$out\"; [ $rc -ne 0 ] || exit 1; \
printf '%s\\n' \"$out\" | grep -qx 'game/core/wrong.cpp:3: #include \"game/ui/panel.h\": game/core -> game/ui goes up the layers' || exit 1; \
printf '%s\\n' \"$out\" | grep -qx 'engine/base/leak.h:3: #include \"game/core/clock.h\": the engine may not include game/core/' || exit 1; \
[ $(printf '%s\\n' \"$out\" | grep -c ': #include ') -eq 2 ]"
    ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_includes.py ${CMAKE_CURRENT_SOURCE_DIR}/layers/fixture)
