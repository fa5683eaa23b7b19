# Project-wide warning flags; CI turns them into errors (preset "ci").
add_library(forgeline_warnings INTERFACE)
target_compile_options(forgeline_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(FORGELINE_WERROR)
  target_compile_options(forgeline_warnings INTERFACE -Werror)
endif()
