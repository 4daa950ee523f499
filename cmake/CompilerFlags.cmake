# Warnings, sanitizers and the floating-point rules every target shares.

add_compile_options(-Wall -Wextra)
if(KESH5_WERROR)
  add_compile_options(-Werror)
endif()

# The battle simulation must give the same result for the same seed and inputs on every
# machine: no contraction into fused multiply-adds, no fast-math, no host-specific code.
add_compile_options(-ffp-contract=off)

if(KESH5_SANITIZE STREQUAL "address")
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
elseif(KESH5_SANITIZE STREQUAL "thread")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_san})
  # Boost.Asio fences its handlers with std::atomic_thread_fence, which GCC warns TSan cannot see.
  add_compile_options(-Wno-tsan)
  add_link_options(${_san})
  add_compile_definitions(KESH5_TSAN=1)
elseif(NOT KESH5_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "KESH5_SANITIZE must be none, address or thread")
endif()
