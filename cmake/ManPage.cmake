# Writes one manual page from its scdoc source: cmake -DSCDOC=... -DIN=... -DOUT=... -P ManPage.cmake
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${IN}")
endif()
file(RENAME ${OUT}.part ${OUT})
