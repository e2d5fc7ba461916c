# The game binary from the command line.
add_test(NAME cli_checks COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli_check.sh $<TARGET_FILE:slingkeep>)
set_tests_properties(cli_checks PROPERTIES TIMEOUT 120)
