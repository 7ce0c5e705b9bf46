# The fake cloud space of the folder above, with its signal class for moc.
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../space_fakes.h
  ${CMAKE_CURRENT_LIST_DIR}/../space_fakes.cpp)
# The smoke test runs against the real stand-in service (its harness is in mivora_testnet).
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
# The fake providers of tests/kit with their reply gates.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testwindow)
