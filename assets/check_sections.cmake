# Runs rtftext over every section; any section it cannot read fails the build.
foreach(section IN LISTS SECTIONS)
    execute_process(COMMAND ${RTFTEXT} ${section} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Section ${section} cannot be read: ${error}")
    endif()
endforeach()
file(WRITE ${OUTPUT} "ok\n")
