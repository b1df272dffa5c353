# What each probe program prints: on the JDK, or as kept in PROGRAM.expected for
# the programs that use the module's own classes.
#   -DJAVA -DJAVAC -DPROGRAMS_DIR -DPROGRAMS -DJDK_PROGRAMS -DTERMINAL -DHOST -DRUNNER -DWORK -DOUT
file(REMOVE_RECURSE ${WORK}/classes ${WORK}/src)
file(MAKE_DIRECTORY ${WORK}/classes ${WORK}/src/vorla/core ${OUT})

# The library's Terminal, its natives and pauses redirected to the JDK's console,
# so that the programs read their input the way the library does.
file(READ ${TERMINAL} terminal)
string(REPLACE "public static native int getByte();"
       "public static int getByte() { return JdkTerminalHost.getByte(); }" terminal "${terminal}")
string(REPLACE "CPU.delay(" "JdkTerminalHost.delay(" terminal "${terminal}")
string(REPLACE "CPU.message(" "JdkTerminalHost.message(" terminal "${terminal}")
if(terminal MATCHES "static native")
  message(FATAL_ERROR "the library's Terminal has natives the JDK stand-in does not redirect")
endif()
file(WRITE ${WORK}/src/vorla/core/Terminal.java "${terminal}")

set(sources)
foreach(p ${JDK_PROGRAMS})
  list(APPEND sources ${PROGRAMS_DIR}/${p}.java)
endforeach()
execute_process(COMMAND ${JAVAC} -nowarn -encoding ISO-8859-1 -d ${WORK}/classes -sourcepath ${PROGRAMS_DIR}
                        ${RUNNER} ${HOST} ${WORK}/src/vorla/core/Terminal.java ${sources}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed on the probe programs:\n${out}")
endif()

foreach(p ${PROGRAMS})
  if(EXISTS ${PROGRAMS_DIR}/${p}.expected)
    configure_file(${PROGRAMS_DIR}/${p}.expected ${OUT}/${p}.txt COPYONLY)
    continue()
  endif()
  set(input /dev/null)
  if(EXISTS ${PROGRAMS_DIR}/${p}.input)
    set(input ${PROGRAMS_DIR}/${p}.input)
  endif()
  execute_process(COMMAND ${JAVA} -cp ${WORK}/classes JdkRunner ${p}
                  INPUT_FILE ${input} OUTPUT_FILE ${OUT}/${p}.txt TIMEOUT 60)
endforeach()
