# Reads every section with rtftext and compares its text with the section's UTF-8 source (the
# SOURCES list, in the order of SECTIONS): a section the reader cannot read, or that says other
# than its source, fails the build.
#
# The source's text is what tools/mkbook makes paragraphs of: each line trimmed, blank lines
# dropped, a leading "# ", "## " or "> " marker taken off.
function(source_text source out)
    file(READ ${source} text)
    set(text "\n${text}\n")
    string(REPLACE "\r" "" text "${text}")
    string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
    string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
    string(REGEX REPLACE "\n(## |# |> )[ \t]*" "\n" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(section source IN ZIP_LISTS SECTIONS SOURCES)
    execute_process(COMMAND ${RTFTEXT} ${section} RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Section ${section} cannot be read: ${error}")
    endif()
    get_filename_component(name ${section} NAME_WE)
    source_text(${source} expected)
    get_filename_component(out_dir ${OUTPUT} DIRECTORY)
    file(REMOVE ${out_dir}/${name}.shown.txt ${out_dir}/${name}.expected.txt)
    if(NOT shown STREQUAL expected)
        file(WRITE ${out_dir}/${name}.shown.txt "${shown}")
        file(WRITE ${out_dir}/${name}.expected.txt "${expected}")
        message(FATAL_ERROR "Section ${section} does not say what ${source} says: compare "
                            "${out_dir}/${name}.shown.txt with ${out_dir}/${name}.expected.txt")
    endif()
endforeach()
file(WRITE ${OUTPUT} "ok\n")
