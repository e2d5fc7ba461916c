# The crowd demo rendered in a real GL context under xvfb-run for 60 frames, its screenshot
# then checked for size, content and layout by a small checker. Leak checking is off for every
# GL run in this file: Mesa and libdbus leak from modules they unload, which no suppression can
# name (make sanitize turns it on for everything else).
find_program(SK_XVFB_RUN xvfb-run)
# The PNG reading and pixel measures the checkers below share.
if(SK_XVFB_RUN AND TARGET slingkeep)
  add_library(sk_shot_image STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/shot_image.cpp)
  target_include_directories(sk_shot_image SYSTEM PRIVATE /usr/include/stb)
  target_include_directories(sk_shot_image PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
endif()

if(SK_XVFB_RUN AND TARGET slingkeep)
  add_executable(sk_screenshot_check ${CMAKE_CURRENT_SOURCE_DIR}/engine/render/tools/screenshot_check.cpp)
  target_link_libraries(sk_screenshot_check PRIVATE sk_shot_image)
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
  target_link_libraries(sk_aim_preview_check PRIVATE sk_shot_image)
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

# The game's screens in a real window: the lobby, and each result reached through the play
# HUD's debug panel (--end-stage), checked for the colours their layouts put where.
if(SK_XVFB_RUN AND TARGET slingkeep)
  add_executable(sk_screens_check ${CMAKE_CURRENT_SOURCE_DIR}/game/ui/tools/screens_check.cpp)
  target_link_libraries(sk_screens_check PRIVATE sk_shot_image)
  set(SK_SCREENS_DIR ${CMAKE_CURRENT_BINARY_DIR}/screens)
  # Each run starts from a first-run save (a clear saves the next stage).
  add_test(NAME screens_fresh_data COMMAND ${CMAKE_COMMAND} -E remove_directory ${SK_SCREENS_DIR})
  set_tests_properties(screens_fresh_data PROPERTIES FIXTURES_SETUP screens_fresh)
  foreach(screen lobby result_clear result_fail)
    if(screen STREQUAL "lobby")
      set(args --frames 150)
    elseif(screen STREQUAL "result_clear")
      set(args --frames 440 --end-stage clear)
    else()
      set(args --frames 440 --end-stage fail)
    endif()
    add_test(NAME screens_${screen}_screenshot
      COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
              ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:slingkeep> ${args} --window 540x960 --seed 1
              --screenshot ${SK_SCREENS_DIR}/${screen}.png --data-dir ${SK_SCREENS_DIR}/data_${screen})
    set_tests_properties(screens_${screen}_screenshot PROPERTIES FIXTURES_SETUP screens_${screen}_png
                         FIXTURES_REQUIRED screens_fresh TIMEOUT 120)
    add_test(NAME screens_${screen}_check COMMAND sk_screens_check ${SK_SCREENS_DIR}/${screen}.png ${screen})
    set_tests_properties(screens_${screen}_check PROPERTIES FIXTURES_REQUIRED screens_${screen}_png)
  endforeach()
endif()

# Popups opened through the lobby's own buttons by a touch script counted from the run's start:
# the shop and the settings, checked for the colours their layouts put where.
if(SK_XVFB_RUN AND TARGET slingkeep AND TARGET sk_screens_check)
  foreach(popup shop setting)
    if(popup STREQUAL "shop")
      set(script ${CMAKE_SOURCE_DIR}/docs/screens/shop.script.json)
      set(frames 260)
    else()
      set(script ${CMAKE_SOURCE_DIR}/docs/screens/popup_setting.script.json)
      set(frames 240)
    endif()
    add_test(NAME popups_${popup}_screenshot
      COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
              ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:slingkeep> --frames ${frames} --window 540x960 --seed 1 --script ${script}
              --screenshot ${SK_SCREENS_DIR}/popup_${popup}.png --data-dir ${SK_SCREENS_DIR}/data_popup_${popup})
    set_tests_properties(popups_${popup}_screenshot PROPERTIES FIXTURES_SETUP popups_${popup}_png
                         FIXTURES_REQUIRED screens_fresh TIMEOUT 120)
    add_test(NAME popups_${popup}_check COMMAND sk_screens_check ${SK_SCREENS_DIR}/popup_${popup}.png ${popup})
    set_tests_properties(popups_${popup}_check PROPERTIES FIXTURES_REQUIRED popups_${popup}_png)
  endforeach()
endif()

# Every GL run of this file (the screenshots and the GL frame tests under xvfb-run), including
# ones added later: leak checking off, for the driver's leaks named at the top.
get_property(_sk_tests DIRECTORY PROPERTY TESTS)
foreach(t ${_sk_tests})
  if(t MATCHES "_screenshot$|_under_xvfb$")
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# Every showcase scene runs a few frames in a real window: a scene that crashes or refuses to
# build fails here (the screenshot checks above look at the crowd demo's picture only).
if(SK_XVFB_RUN AND TARGET slingkeep)
  foreach(demo crowd characters enemies fighters shakeoff)
    add_test(NAME demo_${demo}_runs
      COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
              ${SK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:slingkeep> --demo ${demo} --frames 20 --window 540x960
              --data-dir ${CMAKE_CURRENT_BINARY_DIR}/demo_runs/${demo})
    set_tests_properties(demo_${demo}_runs PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()
