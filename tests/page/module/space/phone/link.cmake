# The fake cloud space of the folder above, with its signal class for moc.
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../space_fakes.h)
