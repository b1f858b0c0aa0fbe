# The game scene (assets/scenes/Game.json) and its UI templates, loaded as the executable
# loads them, with the app's type registration and platform systems.
puff_test(scene_tests SOURCES tests/scene/game_scene_test.cpp DEPS puffshot_app nlohmann_json::nlohmann_json)
