# cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -DMARKER=<marker path from bin>
#       -DGUI=<ON|OFF> -P check_install.cmake
# Installs twice, plain and with --strip, and checks the result.
set(programs tallyrig-report tallyrig-convert)
if(GUI)
  list(APPEND programs tallyrig)
endif()

find_program(READELF readelf REQUIRED)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)

function(install_into prefix)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${err}")
  endif()
endfunction()

function(elf_info program what out)
  execute_process(COMMAND ${READELF} ${what} ${program} OUTPUT_VARIABLE info RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf ${what} ${program} failed")
  endif()
  set(${out} "${info}" PARENT_SCOPE)
endfunction()

install_into(${PREFIX})
foreach(program IN LISTS programs)
  set(path ${PREFIX}/bin/${program})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
  # Nothing is installed into a library folder, so no program may look for libraries there.
  elf_info(${path} -d dynamic)
  if(dynamic MATCHES "RPATH|RUNPATH")
    string(REGEX MATCH "[^\n]*(RPATH|RUNPATH)[^\n]*" line "${dynamic}")
    message(FATAL_ERROR "${program} carries a run path: ${line}")
  endif()
endforeach()

if(GUI)
  # The installed program finds its marker by the path compiled into it.
  if(NOT EXISTS ${PREFIX}/bin/${MARKER} OR IS_DIRECTORY ${PREFIX}/bin/${MARKER})
    message(FATAL_ERROR "no install marker at bin/${MARKER}")
  endif()
  set(desktop ${PREFIX}/share/applications/tallyrig.desktop)
  if(NOT EXISTS ${desktop})
    message(FATAL_ERROR "not installed: ${desktop}")
  endif()
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
      message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
    endif()
  else()
    message(STATUS "desktop-file-validate not found: the desktop file is not validated")
  endif()
  # File managers open ADIF files with it: the entry takes the file and names the type
  # that the shared-mime-info package defines.
  file(READ ${desktop} entry)
  set(mime ${PREFIX}/share/mime/packages/tallyrig.xml)
  if(NOT EXISTS ${mime})
    message(FATAL_ERROR "not installed: ${mime}")
  endif()
  file(READ ${mime} types)
  if(NOT entry MATCHES "\nExec=tallyrig %f\n" OR NOT entry MATCHES "\nMimeType=text/x-adif;\n"
     OR NOT types MATCHES "type=\"text/x-adif\"" OR NOT types MATCHES "\\*\\.adif\"")
    message(FATAL_ERROR "the desktop entry and ${mime} do not agree on text/x-adif")
  endif()
endif()

# --strip leaves no symbol table.
install_into(${PREFIX} --strip)
foreach(program IN LISTS programs)
  elf_info(${PREFIX}/bin/${program} -S sections)
  if(sections MATCHES "\\.symtab")
    message(FATAL_ERROR "${program} still has its symbol table after --strip")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
