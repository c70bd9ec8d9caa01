# Gives a Windows program the emblem as its icon, and version information
# that Explorer shows in its properties. Elsewhere it does nothing.
function(proverka_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION "${description}")
  set(ICON_FILE "${PROJECT_SOURCE_DIR}/assets/icons/proverka.ico")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
