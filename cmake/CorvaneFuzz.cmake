# corvane_add_fuzz_target(NAME <name> SOURCE <file> LIBS <libs...> CORPUS <dir>)
#
# The source defines LLVMFuzzerTestOneInput. In every build the target is
# linked with a small driver that replays each file of the corpus folder, and
# that replay is a ctest. With -DCORVANE_FUZZ=ON and clang as the compiler a
# real libFuzzer binary <name>-fuzzer is built beside it (scripts/fuzz.sh);
# the top level then instruments every library, so coverage reaches them.
set(CORVANE_FUZZ_DRIVER ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_main.cpp)

function(corvane_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${F_NAME}-replay ${F_SOURCE} ${CORVANE_FUZZ_DRIVER})
  target_link_libraries(${F_NAME}-replay PRIVATE ${F_LIBS})
  add_test(NAME fuzz_corpus_${F_NAME} COMMAND ${F_NAME}-replay ${F_CORPUS})
  if(CORVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${F_NAME}-fuzzer ${F_SOURCE})
    target_compile_options(${F_NAME}-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${F_NAME}-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_libraries(${F_NAME}-fuzzer PRIVATE ${F_LIBS})
  endif()
endfunction()
