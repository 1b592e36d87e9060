# KESTRAVO_SANITIZE=address;undefined or KESTRAVO_SANITIZE=thread instruments the whole build.
if(KESTRAVO_SANITIZE)
  list(JOIN KESTRAVO_SANITIZE "," _kestravo_sanitizers)
  add_compile_options(-fsanitize=${_kestravo_sanitizers} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${_kestravo_sanitizers})
  if("undefined" IN_LIST KESTRAVO_SANITIZE)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
