# Writes the award facts of awards/data as C++ table rows, so that the program carries
# them without reading a file at run time. Runs at configure time; a changed table
# configures again.
#   tallyrig_write_table(TSV OUT)
# Each line of TSV that is not blank, not a comment and not the "code" heading becomes
#   {"field 1", "field 2", ...},
function(tallyrig_write_table tsv out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsv})
  file(STRINGS ${tsv} lines ENCODING UTF-8)
  set(rows "// Made from ${tsv} by tables.cmake: change the table there.\n")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#" OR line MATCHES "^code\t")
      continue()
    endif()
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(REPLACE "\t" "\", \"" line "${line}")
    string(APPEND rows "{\"${line}\"},\n")
  endforeach()
  # Written only when it changes, so that a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${out} CONTENT "${rows}" @ONLY)
endfunction()
