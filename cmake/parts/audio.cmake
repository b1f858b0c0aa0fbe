# Sound effects and music loops on SDL2_mixer, and the generator of the sound files.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
puff_library(puffshot_platform_audio platform/audio DEPS puffshot_platform_core)
target_link_libraries(puffshot_platform_audio PRIVATE PkgConfig::SDL2_MIXER SDL2::SDL2)

# soundgen writes assets/sounds/*.wav and assets/music/*.wav; soundgen --check compares.
add_executable(soundgen tools/soundgen/soundgen.cpp)
target_link_libraries(soundgen PRIVATE puffshot_platform_audio)
if(PUFF_TESTS)
  add_test(NAME soundgen_check COMMAND soundgen --check)
endif()

puff_test(audio_tests SOURCES tests/audio/audio_open_test.cpp DEPS puffshot_platform_audio)
