# Warnings on everywhere; the tree builds clean.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wnon-virtual-dtor)
# Table builders rely on exact double-precision arithmetic: no fused or extended steps.
add_compile_options(-ffp-contract=off)
