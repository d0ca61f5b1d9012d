# How a folder becomes a library, and how libraries become a program.

# Sets `variable` to the sources in the current folder.
macro(varnholt_sources variable)
  file(GLOB ${variable} CONFIGURE_DEPENDS *.cc)
endmacro()

# varnholt_library(NAME LOG_DOMAIN domain): the current folder as a static library.
function(varnholt_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" LOG_DOMAIN "")
  varnholt_sources(sources)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PRIVATE toolkit)
  target_compile_definitions(${name} PRIVATE G_LOG_DOMAIN="${arg_LOG_DOMAIN}")
  set_property(GLOBAL APPEND PROPERTY VARNHOLT_LIBRARIES ${name})
endfunction()

# varnholt_link(TARGET [FLOOR...]): links util and the libraries whose names start with one of the floors,
# or all of them. They are linked as one group, since a lower floor may declare what a higher one defines.
function(varnholt_link target)
  get_property(libraries GLOBAL PROPERTY VARNHOLT_LIBRARIES)
  if(ARGN)
    list(JOIN ARGN "|" floors)
    list(FILTER libraries INCLUDE REGEX "^(util|${floors})")
  endif()
  list(JOIN libraries "," group)
  target_link_libraries(${target} PRIVATE builtin-data "$<LINK_GROUP:RESCAN,${group}>" toolkit)
  if(VARNHOLT_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer-settings.cc)
  endif()
endfunction()
