# cmake -DGZIP=gzip -DINPUT=file -DOUTPUT=file.gz -P gzip_file.cmake
# Compresses INPUT into OUTPUT with `gzip -9n`: best compression, and neither
# the name nor the time of the input inside, so equal texts give equal files.
execute_process(COMMAND ${GZIP} -9 -n -c
  INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip could not compress ${INPUT}: ${status}")
endif()
