# The help pages are written once, in resources/help, for every system: a
# passage only some systems' players should read stands between a line naming
# them (<!--linux-->, <!--windows-->, <!--web-->, or <!--desktop--> for the
# two windows) and a line <!--end-->; passages do not nest. A page for some
# systems alone starts with a line naming them (<!--for linux windows-->).
# vantrel_help_pages(SYSTEM DIR) writes SYSTEM's pages into DIR when the
# build is configured (and again when a page changes): the other systems'
# passages left out and the marker lines dropped.
function(vantrel_help_pages system dir)
  set(others linux windows web desktop)
  list(REMOVE_ITEM others ${system})
  set(own ${system})
  if(NOT system STREQUAL web)
    list(REMOVE_ITEM others desktop)
    set(own "${system}\\|desktop")
  endif()
  list(JOIN others "\\|" others)
  file(GLOB pages ${PROJECT_SOURCE_DIR}/resources/help/*.html)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pages})
  file(MAKE_DIRECTORY ${dir})
  file(GLOB written ${dir}/*.html)  # a page no longer this system's goes
  if(written)
    file(REMOVE ${written})
  endif()
  foreach(page ${pages})
    get_filename_component(name ${page} NAME)
    file(STRINGS ${page} first LIMIT_COUNT 1)
    if(first MATCHES "^<!--for (.*)-->$")
      string(REPLACE " " ";" readers "${CMAKE_MATCH_1}")
      if(NOT system IN_LIST readers)
        continue()
      endif()
    endif()
    execute_process(
      COMMAND sed -e "/^<!--\\(${others}\\)-->$/,/^<!--end-->$/d" -e "/^<!--\\(${own}\\|end\\|for .*\\)-->$/d" ${page}
      OUTPUT_FILE ${dir}/${name} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endfunction()
