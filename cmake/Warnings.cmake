# Compile options for our own targets (the generators in tools/ stay
# unsanitized so that content is made at full speed in every build).
function(tavlin_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TAVLIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TAVLIN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(tavlin_tool_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -O2)
  if(TAVLIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
