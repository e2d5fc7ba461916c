# The crowd demo rendered in a real GL context under xvfb-run for 60 frames, its screenshot
# then checked for size, content and layout by a small checker. Leak checking is off for every
# GL run in this file: Mesa and libdbus leak from modules they unload, which no suppression can
# name (make sanitize turns it on for everything else).
find_program(SK_XVFB_RUN xvfb-run)
if(SK_XVFB_RUN AND TARGET slingkeep)
  add_executable(sk_screenshot_check ${CMAKE_CURRENT_SOURCE_DIR}/engine/render/tools/screenshot_check.cpp)
  target_include_directories(sk_screenshot_check SYSTEM PRIVATE /usr/include/stb)
  set(SK_SHOT_DIR ${CMAKE_CURRENT_BINARY_DIR}/screenshot)
  add_test(NAME demo_crowd_screenshot
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
            ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:slingkeep> --demo crowd --frames 60 --window 540x960
            --screenshot ${SK_SHOT_DIR}/demo_crowd.png --data-dir ${SK_SHOT_DIR}/data)
  set_tests_properties(demo_crowd_screenshot PROPERTIES FIXTURES_SETUP demo_crowd_png TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME demo_crowd_screenshot_check
    COMMAND sk_screenshot_check ${SK_SHOT_DIR}/demo_crowd.png 540 960)
  set_tests_properties(demo_crowd_screenshot_check PROPERTIES FIXTURES_REQUIRED demo_crowd_png)
endif()

# The GL backend's own frame tests need a display; run them in a real window under xvfb-run.
if(SK_XVFB_RUN AND TARGET test_engine_render)
  add_test(NAME gl_frame_under_xvfb
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
            ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:test_engine_render> --gtest_filter=GlFrameTest.*)
  set_tests_properties(gl_frame_under_xvfb PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# The aim preview mid-drag on stage 1, played from its touch script in a real window, then
# checked for the arc's dots and the target marker.
if(SK_XVFB_RUN AND TARGET slingkeep)
  add_executable(sk_aim_preview_check ${CMAKE_CURRENT_SOURCE_DIR}/game/stage/tools/aim_preview_check.cpp)
  target_include_directories(sk_aim_preview_check SYSTEM PRIVATE /usr/include/stb)
  set(SK_AIM_DIR ${CMAKE_CURRENT_BINARY_DIR}/aim_preview)
  add_test(NAME aim_preview_screenshot
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
            ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:slingkeep> --start --frames 200 --window 540x960 --seed 1
            --script ${CMAKE_SOURCE_DIR}/docs/aim-preview-mid-drag.script.json
            --screenshot ${SK_AIM_DIR}/aim_preview.png --data-dir ${SK_AIM_DIR}/data)
  set_tests_properties(aim_preview_screenshot PROPERTIES FIXTURES_SETUP aim_preview_png TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME aim_preview_screenshot_check COMMAND sk_aim_preview_check ${SK_AIM_DIR}/aim_preview.png)
  set_tests_properties(aim_preview_screenshot_check PROPERTIES FIXTURES_REQUIRED aim_preview_png)
endif()
