# The app: start-up (asset root, settings, component types), the platform systems of a game
# scene, the headless runner, the window loop, the bot and the commands, built once as a
# library that the executable, the tools, the tests and the benchmarks share. Only main.cpp,
# which parses the command line, is the executable's own.
file(GLOB PUFF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM PUFF_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
add_library(puffshot_app STATIC ${PUFF_APP_SOURCES})
target_include_directories(puffshot_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(puffshot_app
  PUBLIC puffshot_platform_core puffshot_platform_data puffshot_platform_prefs puffshot_platform_ads
         puffshot_platform_physics puffshot_platform_ragdoll puffshot_platform_anim puffshot_platform_route
         puffshot_platform_tween puffshot_platform_camera puffshot_platform_input puffshot_platform_ui
         puffshot_platform_render puffshot_platform_haptics ${PUFF_GAME_LIBS} puffshot_levels
  PRIVATE nlohmann_json::nlohmann_json SDL2::SDL2)

add_executable(puffshot app/main.cpp)
target_link_libraries(puffshot PRIVATE puffshot_app CLI11::CLI11)
target_compile_definitions(puffshot PRIVATE PUFF_VERSION="${PROJECT_VERSION}")

# Installing: the game in bin/, its data in share/puffshot (found at ../share/puffshot from
# the binary), the desktop entry, AppStream metainfo, icons and the man page.
install(TARGETS puffshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/puffshot)
install(FILES packaging/io.github.puffshot.Puffshot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/io.github.puffshot.Puffshot.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/io.github.puffshot.Puffshot.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/io.github.puffshot.Puffshot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES packaging/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME io.github.puffshot.Puffshot.png)
endforeach()
configure_file(packaging/puffshot.6.in ${CMAKE_BINARY_DIR}/puffshot.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/puffshot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(PUFF_TESTS)
  # Installs into a temporary prefix and plays a level from there, the checkout out of reach.
  add_test(NAME install_and_play
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_and_play.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(install_and_play PROPERTIES TIMEOUT 300)
endif()

file(GLOB PUFF_DESKTOP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/desktop/*.cpp)
puff_test(desktop_tests SOURCES ${PUFF_DESKTOP_TESTS} tests/render/gl_driver_leaks.cpp
          DEPS puffshot_app nlohmann_json::nlohmann_json SDL2::SDL2)
if(TARGET desktop_tests)
  add_dependencies(desktop_tests puffshot)
  target_compile_definitions(desktop_tests PRIVATE PUFFSHOT_EXECUTABLE="$<TARGET_FILE:puffshot>")
endif()
