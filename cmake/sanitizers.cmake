# TRAS_SANITIZE builds everything with ASan and UBSan; any report aborts the test.
if(TRAS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
