# Warnings as errors everywhere, and the sanitizers chosen with KIV_SANITIZE.
add_library(kiv_warnings INTERFACE)
target_compile_options(kiv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wunused -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)

if(KIV_SANITIZE)
  string(REPLACE ";" "," _kiv_san "${KIV_SANITIZE}")
  add_compile_options(-fsanitize=${_kiv_san} -fno-omit-frame-pointer -fno-sanitize-recover=all -g)
  add_link_options(-fsanitize=${_kiv_san})
endif()
