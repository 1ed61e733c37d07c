# Registered once per engine: none (this registration), partial and full.
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
add_dependencies(${test} repcore64_full repcore64_partial)
set(OPDESK_LIBRARY_DIR ${OPDESK_TEST_ENGINES_DIR}/none)
opdesk_add_engine_variant(${test} partial ${OPDESK_TEST_ENGINES_DIR}/partial)
opdesk_add_engine_variant(${test} full ${OPDESK_TEST_ENGINES_DIR}/full)
