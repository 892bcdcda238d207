# Copies the host into an empty folder and checks that it fails with one line and exit code 1.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${WORK}/runtime")
# A per-user runtime folder as a desktop session has one; otherwise Qt warns about it.
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
file(COPY "${HOST}" DESTINATION "${WORK}")
get_filename_component(name "${HOST}" NAME)
execute_process(COMMAND "${WORK}/${name}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT code EQUAL 1)
    message(FATAL_ERROR "exit code ${code}, expected 1; stderr: ${err}")
endif()
if(NOT err STREQUAL "Failed to create view controller.\n")
    message(FATAL_ERROR "unexpected stderr: [${err}]")
endif()
