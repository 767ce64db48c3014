# The Debian libraries under the stand-ins, as imported targets.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# The font configuration that the drawing library reads, set up by the host at its start.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
# The strict XML reader that checks a document before pugixml builds it.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
find_package(Boost REQUIRED COMPONENTS regex)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
# The printer object's print service (libcups2-dev).
find_package(Cups REQUIRED)
# CGAL is header-only here; it needs GMP and MPFR.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL QUIET)
if(NOT CGAL_FOUND)
  message(FATAL_ERROR "CGAL not found: run scripts/setup.sh")
endif()
if(COLLISIONS_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
