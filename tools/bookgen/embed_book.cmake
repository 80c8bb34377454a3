# Build step of one book: makes each section's RTF from its source and each page windows-1256,
# runs the book check over them, the description and the painted pictures, embeds them all into
# the resource table, and puts the icon where an installed program's desktop entry finds it.
# Run with -DMANIFEST= -DDESCRIPTION= -DOUT= -DPICTURES= -DPYTHON= -DMKBOOK= -DMKPAGE=
# -DBOOKCHECK= -DEMBED=; writes OUT/resource_table.cpp and OUT/resource_table.d.
include(${MANIFEST})

# In the order the embedded table has always had: pictures (each also at twice its size, for
# dense screens), the window icons, sections, pages.
set(args)
foreach(picture splash main book search page)
    list(APPEND args JPG ${picture} ${PICTURES}/${picture}.jpg raw JPG ${picture}@2x ${PICTURES}/${picture}@2x.jpg raw)
endforeach()
list(APPEND args PNG icon ${PICTURES}/icon.png raw PNG icon-256 ${PICTURES}/icon-256.png raw)
set(watched ${MANIFEST} ${DESCRIPTION})
# Converts each source with the converter (the command after the mode) into
# OUT/folder/<prefix>N.<ext> and adds it to the table.
macro(convert_each what sources folder prefix ext type mode)
    set(n 0)
    file(MAKE_DIRECTORY ${OUT}/${folder})
    foreach(source IN LISTS ${sources})
        math(EXPR n "${n} + 1")
        set(converted ${OUT}/${folder}/${prefix}${n}.${ext})
        # The converters hold themselves to a minute each (tools/mkbook/limits.py, tools/mkpage).
        execute_process(COMMAND ${ARGN} ${source} ${converted} RESULT_VARIABLE status TIMEOUT 90)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${what} ${n} cannot be made from ${source}")
        endif()
        list(APPEND args ${type} ${prefix}${n} ${converted} ${mode})
        list(APPEND watched ${source})
    endforeach()
endmacro()
convert_each(Section BOOK_SECTIONS sections trial rtf RTF zlib ${PYTHON} ${MKBOOK})
convert_each(Page BOOK_PAGES pages first htm HTM raw ${MKPAGE})

# The check says on standard error what is wrong, one "file:line: cause" line for each fault.
execute_process(COMMAND ${BOOKCHECK} --sections ${OUT}/sections --pictures ${PICTURES} ${DESCRIPTION}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The book ${DESCRIPTION} has assets the program could not show right")
endif()

execute_process(COMMAND ${EMBED} ${OUT}/resource_table.cpp ${args} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The resources of ${MANIFEST} cannot be embedded")
endif()

# The installed icons, at every size the theme has, under the name the desktop entry gives them.
function(install_icon file folder name)
    file(MAKE_DIRECTORY ${OUT}/share/icons/hicolor/${folder}/apps)
    file(COPY_FILE ${PICTURES}/${file} ${OUT}/share/icons/hicolor/${folder}/apps/${name} ONLY_IF_DIFFERENT)
endfunction()
install_icon(icon.png 48x48 ${BOOK_DESKTOP_ID}.png)
foreach(side 64 128 256)
    install_icon(icon-${side}.png ${side}x${side} ${BOOK_DESKTOP_ID}.png)
endforeach()
install_icon(icon.svg scalable ${BOOK_DESKTOP_ID}.svg)

# Make names the rule's output and every file it read: a changed source or page remakes it.
set(depfile "${OUT}/resource_table.cpp:")
foreach(file IN LISTS watched)
    string(REPLACE " " "\\ " file "${file}")
    string(APPEND depfile " \\\n  ${file}")
endforeach()
file(WRITE ${OUT}/resource_table.d "${depfile}\n")
