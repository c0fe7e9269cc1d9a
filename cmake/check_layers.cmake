# Checks that dependencies point one way: every source file of a folder may
# include only the folders its layer allows. Run by the build (cmake -P) with
#   SOURCE_DIR  the project's root
#   LAYERS      "folder:allowed,allowed,..." entries separated by "|"; each
#               allowed entry is a whole folder
#   STAMP       the file touched when every include is allowed
# A wrong include names the file, the folder it points to and what is allowed.

set(errors "")
string(REPLACE "|" ";" LAYERS "${LAYERS}")
foreach(layer IN LISTS LAYERS)
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      # A path that climbs out of the folder is as wrong as a foreign folder.
      if(header MATCHES "^\\.\\./")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
        list(APPEND errors "${rel}: #include \"${header}\": name the folder instead of climbing out")
        continue()
      endif()
      if(NOT header MATCHES "^([a-z_]+)/")
        continue()  # beside the file itself
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(NOT IS_DIRECTORY "${SOURCE_DIR}/${target}")
        continue()  # not one of the project's folders
      endif()
      list(FIND allowed "${target}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
        string(REPLACE ";" ", " may "${allowed}")
        list(APPEND errors "${rel}: #include \"${header}\": ${folder}/ may include only ${may}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Folders without widgets: no header of Qt's widget modules (Gui, Widgets,
# PrintSupport), which the build names by their include folders.
string(REPLACE "|" ";" NO_WIDGETS "${NO_WIDGETS}")
string(REPLACE "|" ";" WIDGET_DIRS "${WIDGET_DIRS}")
foreach(folder IN LISTS NO_WIDGETS)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
      set(widget FALSE)
      if(header MATCHES "^Qt(Gui|Widgets|PrintSupport)/")
        set(widget TRUE)
      else()
        foreach(dir IN LISTS WIDGET_DIRS)
          if(EXISTS "${dir}/${header}")
            set(widget TRUE)
          endif()
        endforeach()
      endif()
      if(widget)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
        list(APPEND errors "${rel}: #include <${header}>: ${folder}/ holds no widgets")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  string(REPLACE ";" "\n  " text "${errors}")
  message(FATAL_ERROR "Dependencies must point one way:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
