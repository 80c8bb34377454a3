# Build step of one book: makes each section's RTF from its source, reads every one back against
# its source, and embeds the sections, the pages and the painted pictures into the resource
# table, and puts the icon where an installed program's desktop entry finds it. Run with -DMANIFEST= -DOUT= -DPICTURES= -DPYTHON= -DMKBOOK= -DRTFTEXT= -DEMBED=
# -DCHECK_SECTIONS=; writes OUT/resource_table.cpp and OUT/resource_table.d.
include(${MANIFEST})

# In the order the embedded table has always had: pictures (each also at twice its size, for
# dense screens), the window icons, sections, pages.
set(args)
foreach(picture splash main book search page)
    list(APPEND args JPG ${picture} ${PICTURES}/${picture}.jpg raw JPG ${picture}@2x ${PICTURES}/${picture}@2x.jpg raw)
endforeach()
list(APPEND args PNG icon ${PICTURES}/icon.png raw PNG icon-256 ${PICTURES}/icon-256.png raw)
set(watched ${MANIFEST})
set(sections)
set(n 0)
foreach(source IN LISTS BOOK_SECTIONS)
    math(EXPR n "${n} + 1")
    set(section ${OUT}/sections/trial${n}.rtf)
    file(MAKE_DIRECTORY ${OUT}/sections)
    execute_process(COMMAND ${PYTHON} ${MKBOOK} ${source} ${section} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Section ${n} cannot be made from ${source}")
    endif()
    list(APPEND sections ${section})
    list(APPEND args RTF trial${n} ${section} zlib)
    list(APPEND watched ${source})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DRTFTEXT=${RTFTEXT} -DOUTPUT=${OUT}/sections/checked
                        "-DSECTIONS=${sections}" "-DSOURCES=${BOOK_SECTIONS}" -P ${CHECK_SECTIONS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The sections of ${MANIFEST} do not read back to their sources")
endif()

set(n 0)
foreach(page IN LISTS BOOK_PAGES)
    math(EXPR n "${n} + 1")
    list(APPEND args HTM first${n} ${page} raw)
    list(APPEND watched ${page})
endforeach()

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
