# The layer test: reads every #include under platform/ and game/ and holds it to the order
# of layers written in the test, and to what each folder's library links. The link graph is
# written at generate time, once every library is declared.
function(puff_write_link_graph)
  get_property(entries GLOBAL PROPERTY PUFF_FOLDER_LIBRARIES)
  set(content "")
  foreach(entry ${entries})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      set(links "$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>")
    else()
      set(links "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
    endif()
    string(APPEND content "${folder} ${target} $<JOIN:${links}, >\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/link_graph.txt CONTENT "${content}")
endfunction()
cmake_language(DEFER CALL puff_write_link_graph)

file(GLOB PUFF_ARCHITECTURE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/architecture/*.cpp)
puff_test(architecture_tests SOURCES ${PUFF_ARCHITECTURE_TESTS})
if(TARGET architecture_tests)
  target_compile_definitions(architecture_tests PRIVATE
    PUFF_LINK_GRAPH="${CMAKE_BINARY_DIR}/link_graph.txt" PUFF_TREE_ROOT="${CMAKE_CURRENT_SOURCE_DIR}")
endif()
