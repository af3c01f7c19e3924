# Regenerates the sample log into OUT and compares it with the committed SAMPLE.
execute_process(COMMAND ${GENLOG} ${ARGS} -o ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tallyrig-genlog failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SAMPLE} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${SAMPLE} is not what the generator writes now. If the generator "
    "changed on purpose, rewrite it with: cmake --build build/release --target regen_sample")
endif()
