# Java for the module: compiling Java fixtures and example programs with
# corvane-javac at build time.
#
# Included by tools/javac/CMakeLists.txt, which the top level adds before
# lib/, src/ and tests/, so these functions are available everywhere after it.
#
#   corvane_add_java_fixtures(NAME <name> SOURCES_DIR <dir>
#                             [NO_COMPILE_DIRS <subdir>...] [UNCHECKED])
#
#     Copies every .java file under <dir> (recursively, keeping the package
#     folders) into ${CMAKE_BINARY_DIR}/fixtures/<name>/ and compiles the
#     copies there with `corvane-javac -g` against the class library
#     (build/bin/lib) and the fixture folder itself, so each class file lands
#     beside its source. Files under a subfolder named `errors` (at any depth)
#     and under the NO_COMPILE_DIRS subfolders (relative to <dir>) are copied
#     but not compiled: they are for tests that run the compiler on sources
#     meant to fail.
#
#     With UNCHECKED the compiler does not check what the module cannot run
#     (interfaces, long values, ...): for the class reader's and the linker's
#     tests, which need class files that only they refuse.
#
#     Makes the target `fixtures_<name>` (part of ALL); it depends on the class
#     library and re-runs when a source or the library changes. A compile
#     error in a fixture fails the build.
#
#     Sets CORVANE_FIXTURES_<name>_DIR (a cache variable, visible in every
#     folder) to the output folder. Use it from a test like this:
#
#       add_dependencies(my_test fixtures_<name>)
#       target_compile_definitions(my_test PRIVATE
#         FIXTURES_DIR="${CORVANE_FIXTURES_<name>_DIR}"
#         CLASSLIB_DIR="${CORVANE_LIB_DIR}")
#
# Other values set here (cache variables):
#   CORVANE_JAVAC          path of the corvane-javac launcher (build/bin)
#   CORVANE_CLASSLIB_STAMP file touched each time the class library is built;
#                          a custom command that reads build/bin/lib can
#                          DEPEND on it (and on the target corvane_classlib)

set(CORVANE_JAVAC ${CORVANE_BIN_DIR}/corvane-javac CACHE INTERNAL "corvane-javac launcher")
set(CORVANE_CLASSLIB_STAMP ${CMAKE_BINARY_DIR}/lib/corvane_classlib.stamp CACHE INTERNAL
    "Touched when the class library has been compiled")

function(corvane_add_java_fixtures)
  cmake_parse_arguments(ARG "UNCHECKED" "NAME;SOURCES_DIR" "NO_COMPILE_DIRS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_SOURCES_DIR)
    message(FATAL_ERROR "corvane_add_java_fixtures: NAME and SOURCES_DIR are required")
  endif()
  get_filename_component(src_dir ${ARG_SOURCES_DIR} ABSOLUTE)
  set(out_dir ${CMAKE_BINARY_DIR}/fixtures/${ARG_NAME})
  file(GLOB_RECURSE java_files CONFIGURE_DEPENDS RELATIVE ${src_dir} ${src_dir}/*.java)
  list(SORT java_files)

  set(copies)
  set(to_compile)
  foreach(rel ${java_files})
    set(copy ${out_dir}/${rel})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src_dir}/${rel} ${copy}
      DEPENDS ${src_dir}/${rel}
      COMMENT "Copying Java fixture ${ARG_NAME}/${rel}"
      VERBATIM)
    list(APPEND copies ${copy})

    set(skip FALSE)
    if(rel MATCHES "(^|/)errors/")
      set(skip TRUE)
    endif()
    foreach(d ${ARG_NO_COMPILE_DIRS})
      string(REGEX REPLACE "/+$" "" d "${d}")
      string(FIND "${rel}" "${d}/" pos)
      if(pos EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      list(APPEND to_compile ${copy})
    endif()
  endforeach()

  set(unchecked)
  if(ARG_UNCHECKED)
    set(unchecked -unchecked)
  endif()
  set(stamp ${out_dir}/.fixtures_${ARG_NAME}.stamp)
  if(to_compile)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CORVANE_JAVAC} +E -depend -g -nowarn ${unchecked} -classpath "${CORVANE_LIB_DIR};${out_dir}" ${to_compile}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${copies} ${CORVANE_CLASSLIB_STAMP} corvane_classlib corvane_javac
      WORKING_DIRECTORY ${out_dir}
      COMMENT "Compiling Java fixtures ${ARG_NAME}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${copies}
      VERBATIM)
  endif()
  add_custom_target(fixtures_${ARG_NAME} ALL DEPENDS ${stamp})
  add_dependencies(fixtures_${ARG_NAME} corvane_classlib)
  set(CORVANE_FIXTURES_${ARG_NAME}_DIR ${out_dir} CACHE INTERNAL "Compiled Java fixtures ${ARG_NAME}")
endfunction()
