cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=<source folder> -DLAYERS=<layers.cmake> -P check_includes.cmake
# LAYERS sets tallyrig_ui and tallyrig_windows to the files of each, without ".cpp".
include(${LAYERS})
set(folders ui store base main_window band_mode awards continents qsl year callsigns unknown
    timeline report convert)
# A subsystem folder holds one summary or tool: it includes only the shared folders and itself.
# Only the report and the main window bring several subsystems together (and the programs,
# which live outside these folders).
set(shared_folders store base ui)
set(joining_folders main_window report)
set(faults "")

# core, ui or windows, for a file or header path relative to SOURCE.
function(layer_of path out)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem "${path}")
  if(stem IN_LIST tallyrig_ui)
    set(${out} ui PARENT_SCOPE)
  elseif(stem IN_LIST tallyrig_windows)
    set(${out} windows PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
endfunction()

set(files "")
foreach(dir IN LISTS folders)
  file(GLOB found RELATIVE ${SOURCE} ${SOURCE}/${dir}/*.h ${SOURCE}/${dir}/*.cpp)
  list(APPEND files ${found})
endforeach()

foreach(file IN LISTS files)
  layer_of(${file} layer)
  string(REGEX MATCH "^[a-z_]+" folder "${file}")
  file(STRINGS ${SOURCE}/${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} headerLayer)
    string(REGEX MATCH "^[a-z_]+" headerFolder "${header}")
    if(NOT folder IN_LIST joining_folders AND NOT headerFolder STREQUAL folder AND
       NOT headerFolder IN_LIST shared_folders)
      if(folder IN_LIST shared_folders)
        list(APPEND faults "${file} (shared) includes the subsystem's ${header}")
      else()
        list(APPEND faults "${file} includes another subsystem's ${header}")
      endif()
    endif()
    if(folder STREQUAL "base" AND NOT header MATCHES "^base/")
      list(APPEND faults "${file} (base) includes ${header}: base/ stands on nothing else")
    elseif(layer STREQUAL "core" AND NOT headerLayer STREQUAL "core")
      list(APPEND faults "${file} (core) includes ${header} (${headerLayer})")
    elseif(layer STREQUAL "ui" AND headerLayer STREQUAL "windows")
      list(APPEND faults "${file} (ui) includes the window ${header}")
    elseif(layer STREQUAL "windows" AND headerLayer STREQUAL "windows" AND
           header MATCHES "^main_window/" AND NOT folder STREQUAL "main_window")
      list(APPEND faults "${file} includes the main window's ${header}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
