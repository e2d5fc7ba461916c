# Runs every fuzz target for 20 seconds (scripts/fuzz builds them with clang in its own folder).
# Skipped, with the reason in the output, when clang-14 is not installed. Labelled fuzz:
# `ctest -LE fuzz` is the quick local run.
add_test(NAME fuzz_targets COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz)
set_tests_properties(fuzz_targets PROPERTIES
  ENVIRONMENT "FUZZ_SECONDS=20;FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz-build"
  LABELS fuzz
  SKIP_RETURN_CODE 77
  TIMEOUT 1200
  RUN_SERIAL TRUE)
