# Strict warnings for every target of ours: call console_warnings(<target>).
function(console_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -Wimplicit-fallthrough)
  if(CONSOLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
