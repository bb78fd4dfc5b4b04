# What tests and benchmarks share, compiled once: the recording test double
# of Platform, and the module that keeps Mesa loaded for LeakSanitizer.
#
# The double defines the platform's accessors (acquirePlatform, getPlatform)
# as the real platform does, so its object must be in the program before the
# engine's archives are searched: an object library is linked whole into
# each program that names it.
add_library(qor_test_support OBJECT ${CMAKE_CURRENT_LIST_DIR}/RecordingPlatform.cpp)
target_include_directories(qor_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qor_test_support PUBLIC qor_core qor_image_codec)

# Platform tests run on SDL's offscreen driver (Mesa's EGL and llvmpipe),
# whose modules are kept loaded to the end for LeakSanitizer's sake. The
# keeper runs from a static initialiser that nothing names, so its archive
# is linked whole.
add_library(qor_keep_mesa STATIC ${CMAKE_CURRENT_LIST_DIR}/KeepMesaLoaded.cpp)
target_compile_definitions(qor_keep_mesa PRIVATE QOR_MESA_DRIVER_DIR="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri")
target_link_libraries(qor_keep_mesa PRIVATE qor_flags)
add_library(qor_platform_test_env INTERFACE)
target_link_libraries(qor_platform_test_env INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,qor_keep_mesa>" qor_platform
                      ${CMAKE_DL_LIBS})
