# Runs each program on the JDK and keeps what it prints: the expected output
# of the same program on the virtual module.
#   -DJAVA=... -DCLASSES=<dir> -DOUT=<dir> -DPROGRAMS=<name;name...>
file(MAKE_DIRECTORY ${OUT})
foreach(p ${PROGRAMS})
  execute_process(COMMAND ${JAVA} -cp ${CLASSES} JdkRunner ${p}
                  OUTPUT_FILE ${OUT}/${p}.txt RESULT_VARIABLE rc)
endforeach()
