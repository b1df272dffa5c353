# `cmake --install`: the programs, the compiler front end, the class library,
# the help pages and the examples in one folder, <prefix>/lib/corvane-vorla,
# laid out as in the build's bin/ folder, so the defaults that the programs
# take from their own folder (lib, corvane-javac, doc) hold with no settings.
# <prefix>/bin holds symbolic links to the three commands; the programs
# resolve the links to find their folder.
set(CORVANE_INSTALL_APPDIR lib/corvane-vorla CACHE STRING "Folder of the installed programs, below the prefix")

set(corvane_programs)
foreach(target corvane corvane-ide)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CORVANE_INSTALL_APPDIR})
    list(APPEND corvane_programs ${target})
  endif()
endforeach()

# The IDE loads its chart library from its own folder.
if(TARGET corvane_charts)
  install(TARGETS corvane_charts LIBRARY DESTINATION ${CORVANE_INSTALL_APPDIR})
endif()
install(PROGRAMS ${CORVANE_BIN_DIR}/corvane-javac DESTINATION ${CORVANE_INSTALL_APPDIR})
install(FILES ${CORVANE_BIN_DIR}/corvane-javac.jar DESTINATION ${CORVANE_INSTALL_APPDIR})
install(DIRECTORY ${CORVANE_LIB_DIR}/ DESTINATION ${CORVANE_INSTALL_APPDIR}/lib
  FILES_MATCHING PATTERN "*.class")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/ DESTINATION ${CORVANE_INSTALL_APPDIR}/doc)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CORVANE_INSTALL_APPDIR}/examples
  FILES_MATCHING PATTERN "*.java")

# The links in <prefix>/bin are relative, so the tree can move (a package's
# staging folder, a test's temporary prefix).
list(APPEND corvane_programs corvane-javac)
foreach(program ${corvane_programs})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"../${CORVANE_INSTALL_APPDIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> ../${CORVANE_INSTALL_APPDIR}/${program}\")
  ")
endforeach()
