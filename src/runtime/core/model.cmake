# The model table: data/model/models.txt -> model_table.h in the build tree.
set(_model_gen_dir ${CMAKE_BINARY_DIR}/generated/model)
corvel_generate(OUTPUT ${_model_gen_dir}/model_table.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_models.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/model/models.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --out ${_model_gen_dir}/model_table.h ${CMAKE_SOURCE_DIR}/data/model/models.txt)
add_custom_target(corvel_model_gen DEPENDS ${_model_gen_dir}/model_table.h)
target_sources(corvel_runtime PRIVATE ${_model_gen_dir}/model_table.h)
add_dependencies(corvel_runtime corvel_model_gen)
target_include_directories(corvel_runtime PUBLIC ${_model_gen_dir})
