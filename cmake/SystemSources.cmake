# Adds to TARGET, for each NAME, the half of a NAME_unix.cpp / NAME_win.cpp
# pair that the system being built for needs.
function(proverka_system_sources target)
  if(WIN32)
    set(system win)
  else()
    set(system unix)
  endif()
  foreach(name ${ARGN})
    target_sources(${target} PRIVATE ${name}_${system}.cpp)
  endforeach()
endfunction()
