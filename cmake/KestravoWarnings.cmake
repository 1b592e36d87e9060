# Warnings for the project's own targets; third-party code is left alone.
function(kestravo_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KESTRAVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
