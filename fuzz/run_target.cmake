# Runs one fuzz target for RUNS inputs from its seed corpus SEEDS; what it finds new goes to
# WORK, emptied first, so the seeds stay as made.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TARGET} -runs=${RUNS} -seed=1 -max_len=8192 -timeout=10
  -artifact_prefix=${WORK}/ ${WORK} ${SEEDS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${result}); the input is in ${WORK}")
endif()
