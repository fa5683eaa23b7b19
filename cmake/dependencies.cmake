# Every library comes from Debian's packages (scripts/packages-*.txt); see docs/dependencies in
# the design notes for how each one is found. Prefixes *_PC avoid clashes with CMake's own modules.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(FORGELINE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FORGELINE_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(glm REQUIRED)

pkg_check_modules(BULLET_PC REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL_PC REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(STB_PC REQUIRED IMPORTED_TARGET stb)
# Colour emoji (bitmap strikes) for the renderer.
pkg_check_modules(FREETYPE_PC REQUIRED IMPORTED_TARGET freetype2)
# glTF models: Debian builds tinygltf as a shared library (no TINYGLTF_IMPLEMENTATION here).
find_package(TinyGLTF REQUIRED)
pkg_check_modules(EGL_PC REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GL_PC REQUIRED IMPORTED_TARGET opengl)
pkg_check_modules(CAIRO_PC REQUIRED IMPORTED_TARGET cairo)  # the bot's economy plot

# Recast/Detour ship neither a .pc file nor a CMake config.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnavigation INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

# tweeny (benchmark comparison only): header-only, needs <cstdint> before its header.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h)
if(TWEENY_INCLUDE_DIR)
  add_library(tweeny INTERFACE)
  target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
endif()

if(FORGELINE_WINDOWED)
  find_package(glfw3 3.3 REQUIRED)
  pkg_check_modules(IMGUI_PC REQUIRED IMPORTED_TARGET imgui)
endif()
