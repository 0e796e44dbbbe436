# The model table: data/model/models.txt -> model_table.h in the build tree.
set(_model_gen_dir ${CMAKE_BINARY_DIR}/generated/model)
corvel_generate(OUTPUT ${_model_gen_dir}/model_table.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_models.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/model/models.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --out ${_model_gen_dir}/model_table.h ${CMAKE_SOURCE_DIR}/data/model/models.txt)
corvel_use_generated(corvel_runtime NAME corvel_model_gen DIR ${_model_gen_dir}
  OUTPUTS ${_model_gen_dir}/model_table.h)
