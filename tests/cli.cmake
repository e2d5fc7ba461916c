# The game binary from the command line.
add_test(NAME cli_checks COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli_check.sh $<TARGET_FILE:slingkeep>)
set_tests_properties(cli_checks PROPERTIES TIMEOUT 120)
# The autoplay bot clears the first three stages.
add_test(NAME bot_clears_first_three_stages COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/bot_check.sh $<TARGET_FILE:slingkeep> 3)
set_tests_properties(bot_clears_first_three_stages PROPERTIES TIMEOUT 120)
# Past stage 5 the lobby asks for a rating: the bot closes the popup and plays on.
add_test(NAME bot_plays_past_the_rating_request COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/bot_check.sh $<TARGET_FILE:slingkeep> 7)
set_tests_properties(bot_plays_past_the_rating_request PROPERTIES TIMEOUT 120)

add_test(NAME save_checks COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/save_check.sh $<TARGET_FILE:slingkeep>)
set_tests_properties(save_checks PROPERTIES TIMEOUT 180)

add_test(NAME content_checks COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/content_check.sh $<TARGET_FILE:slingkeep>)
set_tests_properties(content_checks PROPERTIES TIMEOUT 180)
