# Applies CONSOLE_SANITIZE to everything built below the top level.
if(CONSOLE_SANITIZE)
  set(_san "-fsanitize=${CONSOLE_SANITIZE}" -fno-omit-frame-pointer -g)
  if(CONSOLE_SANITIZE MATCHES "undefined")
    list(APPEND _san -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_san})
  add_link_options("-fsanitize=${CONSOLE_SANITIZE}")
endif()
