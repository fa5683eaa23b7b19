# Project-wide warning flags; CI turns them into errors (preset "ci").
add_library(forgeline_warnings INTERFACE)
target_compile_options(forgeline_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
# g++ 12's -Wrestrict misfires at -O3 on std::string code inlined from libstdc++ (GCC bug 105329,
# fixed in 13): the Release build alone printed nine such false positives. Other compilers,
# versions and build types keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(forgeline_warnings INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(FORGELINE_WERROR)
  target_compile_options(forgeline_warnings INTERFACE -Werror)
endif()
