# The compiler's settings and the libraries that every folder builds on.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DG_DISABLE_CAST_CHECKS")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1")
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Both only make building quicker. The cache is shared between checkouts.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The conditionally supported thing that matters here is a handle or a string passed through "...".
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers
                    $<$<COMPILE_LANGUAGE:CXX>:-Werror=conditionally-supported>)
if(VARNHOLT_WERROR)
  add_compile_options(-Werror)
endif()

if(VARNHOLT_SANITIZE)
  # The toolkit's enumerations hold combinations of bits and values of its own.
  add_compile_options(-fsanitize=${VARNHOLT_SANITIZE} -fno-sanitize=enum -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${VARNHOLT_SANITIZE})
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOOLKIT REQUIRED IMPORTED_TARGET gtk+-2.0>=2.24 gio-2.0 gmodule-no-export-2.0 tdb)

add_library(toolkit INTERFACE)
target_link_libraries(toolkit INTERFACE PkgConfig::TOOLKIT Threads::Threads)
target_include_directories(toolkit INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(toolkit INTERFACE
  GETTEXT_PACKAGE="Varnholt" GLIB_DISABLE_DEPRECATION_WARNINGS GSEAL_ENABLE _FILE_OFFSET_BITS=64)
