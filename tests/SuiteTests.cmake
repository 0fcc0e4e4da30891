# Run by ctest (through the test folder's TEST_INCLUDE_FILES): one test per suite of a GoogleTest program, each a
# run of the program filtered to that suite. A process per suite rather than per test: starting a program that
# links the whole tree costs more than most of its tests.
#   ZELTO_SUITE_PROGRAM  the test program
#   ZELTO_SUITE_NAME     its target name, the first part of each test's name (NAME.Suite)
#   ZELTO_SUITE_LABEL    the label of its tests
#   ZELTO_SUITE_LIST     where the list of tests is kept between runs
if(NOT EXISTS "${ZELTO_SUITE_PROGRAM}")
    # Left unbuilt: a test without a label, which fails when run, so a label filter leaves it out.
    add_test("${ZELTO_SUITE_NAME}_NOT_BUILT" "${ZELTO_SUITE_NAME}_NOT_BUILT")
    return()
endif()
if(NOT EXISTS "${ZELTO_SUITE_LIST}" OR "${ZELTO_SUITE_PROGRAM}" IS_NEWER_THAN "${ZELTO_SUITE_LIST}")
    # ctest runs this without CMAKE_COMMAND, so no "cmake -E env": the listing's platform is set here and put back.
    set(platform "$ENV{QT_QPA_PLATFORM}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${ZELTO_SUITE_PROGRAM}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE result TIMEOUT 60)
    set(ENV{QT_QPA_PLATFORM} "${platform}")
    if(NOT result EQUAL 0)
        add_test("${ZELTO_SUITE_NAME}_LISTING_FAILED" "${ZELTO_SUITE_PROGRAM}" --gtest_list_tests)
        return()
    endif()
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(script "")
    foreach(line IN LISTS lines)
        # Suites start in the first column ("Suite.", "Prefix/Suite/0.  # TypeParam = ..."); tests are indented.
        if(line MATCHES "^([^ #][^ ]*)\\.")
            set(suite "${CMAKE_MATCH_1}")
            set(test "${ZELTO_SUITE_NAME}.${suite}")
            string(APPEND script "add_test([==[${test}]==] [==[${ZELTO_SUITE_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
                                 "set_tests_properties([==[${test}]==] PROPERTIES LABELS ${ZELTO_SUITE_LABEL}"
                                 " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
        endif()
    endforeach()
    file(WRITE "${ZELTO_SUITE_LIST}" "${script}")
endif()
include("${ZELTO_SUITE_LIST}")
