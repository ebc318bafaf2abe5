# Every target builds free of warnings: the product, the tests, the
# benchmarks, the fuzz target and the Windows build alike.
add_compile_options(-Wall -Wextra -Werror -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
