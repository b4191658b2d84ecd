# cmake -DSOURCE=<trained model> -DTARGET=<model beside the Windows program> -P copy_model.cmake
if(NOT EXISTS "${SOURCE}")
  message(FATAL_ERROR "Our recogniser's model ${SOURCE} is missing. The native tree trains it: "
                      "cmake --preset native && cmake --build --preset native --target ours_model "
                      "(or set LANJIAN_OURS_MODEL_FILE to a trained model).")
endif()
file(COPY_FILE "${SOURCE}" "${TARGET}" ONLY_IF_DIFFERENT)
