# reader_add_test(<name> SOURCES <files...> [UI] [LIBS <libs...>])
#
# One Qt Test executable per feature, registered with CTest. Tests of the
# headless core carry the label "core" so the sanitizer build can run them
# alone; UI tests link readerui and run on the offscreen platform. The support
# that tests of several folders share (tests/support) is on every test's
# include path.
function(reader_add_test name)
    cmake_parse_arguments(ARG "UI" "" "SOURCES;LIBS" ${ARGN})
    if(ARG_UI AND READER_CORE_ONLY)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    if(ARG_UI)
        target_link_libraries(${name} PRIVATE readerui)
        set(label ui)
    else()
        target_link_libraries(${name} PRIVATE readercore)
        set(label core)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS ${label}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp"
        TIMEOUT 300)
endfunction()
