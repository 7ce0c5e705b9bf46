# The render tests also run the render_card tool on a fixture.
add_dependencies(${MIVORA_TEST_TARGET} render_card)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_RENDER_CARD="$<TARGET_FILE:render_card>")
