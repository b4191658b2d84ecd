# The library a fuzz target links beside the pad's portable code, chosen by
# the target's name: service_* the service's portable library, engine_ours_*
# and engine_zinnia_* that engine; "" for the pad's own targets.
function(lanjian_fuzz_library name out)
  if(name MATCHES "^service_")
    set(${out} lanjian_service_core PARENT_SCOPE)
  elseif(name MATCHES "^engine_ours_")
    set(${out} lanjian_engine_ours PARENT_SCOPE)
  elseif(name MATCHES "^engine_zinnia_")
    set(${out} lanjian_engine_zinnia PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
