# The libraries of the browser build (emscripten). The same target names as
# cmake/dependencies.cmake, so the engine, game and renderer build unchanged: Bullet, Recast/Detour
# and SQLite compiled by scripts/web from Debian's source packages (folders passed in), the
# header-only libraries from the installed -dev packages, OpenAL and WebGL from emscripten.
foreach(var FORGELINE_WEB_BULLET FORGELINE_WEB_RECAST FORGELINE_WEB_SQLITE)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} must name the compiled library folder; build the page with scripts/web")
  endif()
endforeach()

# /usr/include holds the machine's C library headers too, so the page sees only the folders of the
# header-only libraries, through links in the build tree.
set(FORGELINE_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FORGELINE_WEB_HEADERS})
foreach(entry nlohmann glm CLI tiny_gltf.h stb)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: install the native build's packages (scripts/bootstrap)")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${FORGELINE_WEB_HEADERS}/${entry} SYMBOLIC)
endforeach()

function(forgeline_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

forgeline_header_library(nlohmann_json::nlohmann_json ${FORGELINE_WEB_HEADERS})
forgeline_header_library(glm::glm ${FORGELINE_WEB_HEADERS})
forgeline_header_library(CLI11::CLI11 ${FORGELINE_WEB_HEADERS})
# stb and tinygltf are header-only here: web/library_implementations.cpp compiles them once.
forgeline_header_library(PkgConfig::STB_PC ${FORGELINE_WEB_HEADERS}/stb)
forgeline_header_library(TinyGLTF::TinyGLTF ${FORGELINE_WEB_HEADERS} ${FORGELINE_WEB_HEADERS}/stb)

forgeline_header_library(PkgConfig::BULLET_PC ${FORGELINE_WEB_BULLET}/include/bullet)
target_link_libraries(PkgConfig::BULLET_PC INTERFACE ${FORGELINE_WEB_BULLET}/lib/libbullet.a)
forgeline_header_library(recastnavigation ${FORGELINE_WEB_RECAST}/include)
target_link_libraries(recastnavigation INTERFACE ${FORGELINE_WEB_RECAST}/lib/librecast.a)
forgeline_header_library(SQLite::SQLite3 ${FORGELINE_WEB_SQLITE}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${FORGELINE_WEB_SQLITE}/lib/libsqlite3.a)

# Emscripten's own: OpenAL over Web Audio, WebGL 2 for the GLES 3 calls.
add_library(PkgConfig::OPENAL_PC INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::OPENAL_PC INTERFACE -lopenal)
add_library(PkgConfig::GL_PC INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::GL_PC INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::EGL_PC INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FREETYPE_PC INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The engine reports bad input by exceptions: the page catches them (emscripten's default only
# throws).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page has no desktop window and runs no benchmarks.
set(FORGELINE_WINDOWED OFF CACHE BOOL "Build the GLFW window front end" FORCE)
set(FORGELINE_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# Self-registering component types: the engine and game archives are linked whole here too.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Emscripten 3.1.6's libc++ lacks <coroutine> (it has the experimental one): web/compat fills in.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
