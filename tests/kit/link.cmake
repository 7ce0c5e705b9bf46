# The kit's own tests use the page window kit.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testwindow)
