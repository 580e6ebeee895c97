# One switch selects a sanitizer for the whole tree:
#   -DQDU_SANITIZER=address   AddressSanitizer with UndefinedBehaviorSanitizer
#   -DQDU_SANITIZER=thread    ThreadSanitizer
set(QDU_SANITIZER "" CACHE STRING "Sanitizer for every target: empty, address or thread")
set_property(CACHE QDU_SANITIZER PROPERTY STRINGS "" address thread)

if(QDU_SANITIZER STREQUAL "address")
  set(_qdu_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(QDU_SANITIZER STREQUAL "thread")
  set(_qdu_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QDU_SANITIZER STREQUAL "")
  message(FATAL_ERROR "QDU_SANITIZER must be empty, address or thread, not '${QDU_SANITIZER}'")
endif()

if(_qdu_san)
  add_compile_options(${_qdu_san})
  add_link_options(${_qdu_san})
endif()
