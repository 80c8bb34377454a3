# kitab_add_book(<library> <description>) makes the library of one book: its sections made from
# their sources, its pages, its pictures painted from its description, the resource table that
# embeds them all, and the generated identity (titles, captions, names). A program carries a
# book by naming that library in its KITAB_BOOK property; the program's own code is the same for
# every book, so a second book costs one more library and one more link.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KITAB_BOOK_TOOLS ${CMAKE_CURRENT_LIST_DIR}/../tools)

# The tools run at build time; in a sanitizer build they carry the sanitizers too, and the
# leak check must know what Qt and fontconfig keep for the life of a process.
set(KITAB_BOOK_TOOL_ENV ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen)
if(KITAB_SANITIZE)
    list(APPEND KITAB_BOOK_TOOL_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0")
endif()

function(kitab_add_book library description)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${library})
    set(identity ${out}/identity.cpp)
    set(manifest ${out}/manifest.cmake)
    set(desktop_template ${PROJECT_SOURCE_DIR}/packaging/kitab.desktop.in)
    set(metainfo_template ${PROJECT_SOURCE_DIR}/packaging/kitab.metainfo.xml.in)
    set(manual_template ${PROJECT_SOURCE_DIR}/packaging/kitab.1.in)
    add_custom_command(
        OUTPUT ${identity} ${manifest} ${out}/package/manual.1 ${out}/package/cpack.cmake
        COMMAND ${KITAB_BOOK_TOOL_ENV} $<TARGET_FILE:bookgen> ${description} ${out} ${desktop_template} ${metainfo_template}
                ${manual_template}
        DEPENDS bookgen ${description} ${desktop_template} ${metainfo_template} ${manual_template}
        COMMENT "Reading the book description ${description}"
        VERBATIM)

    # The book check, pictures aside, before the artwork: every fault of the description, its
    # sections and its pages is said, with its place, before anything is painted. The step that
    # embeds checks all again with the pictures painted and the sections the build converted.
    set(checked ${out}/checked-before-painting)
    add_custom_command(
        OUTPUT ${checked}
        COMMAND ${KITAB_BOOK_TOOL_ENV} $<TARGET_FILE:bookcheck> --before-painting ${description}
        COMMAND ${CMAKE_COMMAND} -E touch ${checked}
        DEPENDS bookcheck ${description} ${manifest} ${KITAB_BOOK_TOOLS}/mkbook/mkbook.py
        COMMENT "Checking the book ${description}"
        VERBATIM)

    set(pictures ${out}/pictures)
    set(picture_files)
    foreach(picture splash main book search page)
        list(APPEND picture_files ${pictures}/${picture}.jpg ${pictures}/${picture}@2x.jpg)
    endforeach()
    foreach(icon icon.png icon-64.png icon-128.png icon-256.png icon.svg)
        list(APPEND picture_files ${pictures}/${icon})
    endforeach()
    add_custom_command(
        OUTPUT ${picture_files}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pictures}
        COMMAND ${KITAB_BOOK_TOOL_ENV} $<TARGET_FILE:artwork> ${description} ${pictures}
        DEPENDS artwork ${description} ${checked}
        COMMENT "Painting the pictures of ${description}"
        VERBATIM)

    # The sections and pages are named in the description, so the step learns them from the
    # manifest and tells the build through its depfile what to watch.
    set(table ${out}/resource_table.cpp)
    add_custom_command(
        OUTPUT ${table}
        COMMAND ${KITAB_BOOK_TOOL_ENV} ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUT=${out} -DPICTURES=${pictures}
                -DPYTHON=${Python3_EXECUTABLE} -DMKBOOK=${KITAB_BOOK_TOOLS}/mkbook/mkbook.py
                -DMKPAGE=$<TARGET_FILE:mkpage> -DDESCRIPTION=${description}
                -DBOOKCHECK=$<TARGET_FILE:bookcheck> -DEMBED=$<TARGET_FILE:embed>
                -P ${KITAB_BOOK_TOOLS}/bookgen/embed_book.cmake
        DEPENDS ${manifest} ${picture_files} embed bookcheck mkpage ${KITAB_BOOK_TOOLS}/mkbook/mkbook.py
                ${KITAB_BOOK_TOOLS}/mkbook/limits.py ${KITAB_BOOK_TOOLS}/mkbook/docpackage.py
                ${KITAB_BOOK_TOOLS}/bookgen/embed_book.cmake
        DEPFILE ${out}/resource_table.d
        COMMENT "Making and embedding the sections, pages and pictures of ${description}"
        VERBATIM)

    add_library(${library} STATIC ${identity} ${table})
    # Generated plain C++: nothing for moc, and its helper targets would close a loop with the
    # content library, which links whichever book the program picks.
    set_target_properties(${library} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${library} PUBLIC kitab_content)
    # What an installed program of this book brings beside itself: share/applications,
    # share/metainfo and the icon, named by its desktop identity.
    # Its manual page and CPack's settings, in its own words, for the package.
    set_target_properties(${library} PROPERTIES KITAB_BOOK_SHARE ${out}/share KITAB_BOOK_PICTURES ${pictures}
                                                KITAB_BOOK_PACKAGE ${out}/package)
endfunction()

# kitab_program_book(<description>) settles the book the program carries: KITAB_BOOK_DESCRIPTION
# (its absolute path; a relative one is taken from the build folder), KITAB_PROGRAM_NAME (the
# command it is installed as, from its [program] name) and KITAB_SHIPPED_BOOK (whether it is the
# book under assets/, the one the tests are written for).
function(kitab_program_book description)
    get_filename_component(description "${description}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    if(NOT EXISTS "${description}")
        message(FATAL_ERROR "KITAB_BOOK: there is no book description ${description}")
    endif()
    # Only the command name is needed this early, for the executable's and the package's names;
    # the build reads the whole description with its own reader and says where a fault stands.
    execute_process(COMMAND ${Python3_EXECUTABLE} -c
                            "import sys, tomllib; print(tomllib.load(open(sys.argv[1], 'rb'))['program']['name'])"
                            "${description}"
                    OUTPUT_VARIABLE name ERROR_VARIABLE error RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT name MATCHES "^[a-z][a-z0-9-]*$")
        string(REGEX REPLACE ".*\n([^\n]+)\n?$" "\\1" error "${error}")
        message(FATAL_ERROR "${description}: no command name in [program] name = \"...\" "
                            "(lower-case letters, digits and '-'): ${error}")
    endif()
    file(REAL_PATH "${PROJECT_SOURCE_DIR}/assets/book.toml" shipped)
    file(REAL_PATH "${description}" given)
    set(KITAB_BOOK_DESCRIPTION "${given}" PARENT_SCOPE)
    # Cached for scripts/book, which finds the program by it.
    set(KITAB_PROGRAM_NAME "${name}" CACHE INTERNAL "The command the program is installed as")
    if(given STREQUAL shipped)
        set(KITAB_SHIPPED_BOOK ON PARENT_SCOPE)
    else()
        set(KITAB_SHIPPED_BOOK OFF PARENT_SCOPE)
    endif()
endfunction()
