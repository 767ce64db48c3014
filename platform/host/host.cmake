# The libraries under the stand-in host: scene files, intersection solids, project
# files and pictures.
target_link_libraries(ostrel_host PUBLIC nlohmann_json::nlohmann_json CGAL::CGAL PkgConfig::MINIZIP PkgConfig::CAIRO
                                         Threads::Threads)

# The generator of the sample model in samples/.
add_executable(generate_sample ${PROJECT_SOURCE_DIR}/samples/generate_sample.cpp)
set_target_properties(generate_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(generate_sample PRIVATE ostrel_host)

# The exact kernel's lazy constructions give false "may be used uninitialized" warnings
# once inlined into the mesh booleans. The optimised builds compile the mesh booleans at
# -O1: CGAL's templates make this the slowest file to compile of every build, and the
# optimiser's full effort costs a fifth to a third of that, for a stand-in that the tests
# call on a few small solids.
set_source_files_properties(host/solid_geometry.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>;$<$<CONFIG:Release>:-O1>")
