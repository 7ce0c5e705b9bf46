# Ninja does not rerun a target's moc step when the CONFIGURE_DEPENDS globs bring in new sources;
# dropping the target's autogen folder whenever its source list changes forces a fresh scan.
function(mivora_refresh_autogen target)
  get_target_property(srcs ${target} SOURCES)
  string(SHA1 hash "${srcs}")
  if(NOT "${hash}" STREQUAL "${MIVORA_AUTOGEN_HASH_${target}}")
    get_target_property(bin ${target} BINARY_DIR)
    file(REMOVE_RECURSE ${bin}/${target}_autogen)
    set(MIVORA_AUTOGEN_HASH_${target} ${hash} CACHE INTERNAL "")
  endif()
endfunction()
