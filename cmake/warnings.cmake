# Project-wide warning flags; TRAS_WERROR turns them into errors (CI does).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
if(TRAS_WERROR)
  add_compile_options(-Werror)
endif()
