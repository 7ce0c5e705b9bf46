# AUTOMOC hands moc every include folder of a target, the compiler's own among them, and moc then
# preprocesses the C++ standard library, nlohmann::json and cpp-httplib behind each Q_OBJECT file:
# about two thirds of its time. moc needs none of them (Qt's own headers and ours stay on its
# path, and with them the macros and Q_MOC_INCLUDEs it reads), so a small wrapper drops the
# compiler's implicit folders before calling the real moc.
set(MIVORA_MOC_DROP "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  string(APPEND MIVORA_MOC_DROP " ${dir}")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/mivora-moc
  CONTENT "#!/bin/sh
# Generated: moc without the compiler's own include folders (see cmake/MocSystemIncludes.cmake).
drop='${MIVORA_MOC_DROP} '
for a in \"$@\"; do
  shift
  case \"$a\" in
    -I*) case \"$drop\" in *\" \${a#-I} \"*) continue ;; esac ;;
  esac
  set -- \"$@\" \"$a\"
done
exec '$<TARGET_FILE:Qt6::moc>' \"$@\"
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every target of the tree that runs AUTOMOC uses the wrapper; called once all targets exist.
function(mivora_use_moc_wrapper dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/mivora-moc)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mivora_use_moc_wrapper(${sub})
  endforeach()
endfunction()
