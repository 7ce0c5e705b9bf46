# The fake providers of tests/kit with their reply gates.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testwindow)
