# Unity builds: each target's C++ sources are compiled in batches, one translation unit
# per batch, so that the Qt, GoogleTest and standard headers are parsed once a batch
# rather than once a file. That is most of what a clean build costs.
#
# Every target's sources must therefore compile as one translation unit: no two files of a
# target may define the same name in an anonymous namespace or as `static`, and no file
# may leave a macro or a `using` behind for the next (Qt's `emit` and `slots` are macros
# once any file of the batch includes Qt). A file that must stay alone (for example one
# whose class holds a type of its anonymous namespace, which GCC accepts only in the main
# file) gets the source property SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(ORVALE_UNITY_BUILD "Compile each target's C++ sources in batches (unity build)" ON)
# One batch per target costs the least; the largest batch still compiles in well under a
# minute.
set(ORVALE_UNITY_BATCH_SIZE 0 CACHE STRING
  "Sources per unity batch; 0 puts all of a target's sources in one")

# orvale_unity_build(<dir>): switches unity builds on for every target defined in <dir> and
# below that has two C++ sources or more. C sources (the card libraries' C clients) and
# single-file targets are left as they are.
function(orvale_unity_build dir)
  if(NOT ORVALE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER 1)
      set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVALE_UNITY_BATCH_SIZE})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvale_unity_build(${sub})
  endforeach()
endfunction()
