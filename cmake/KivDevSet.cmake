# The real-speech development set: recordings of Debian's Spanish telephone prompts listed in
# tests/speech/dev-set.tsv, written once by scripts/make-dev-set.sh into the build tree (never
# into git) for the recognition tests and benchmarks that judge recognition on real speech.
set(KIV_DEV_SET_DIR ${CMAKE_BINARY_DIR}/cache/dev-set)
add_custom_command(OUTPUT ${KIV_DEV_SET_DIR}/dev-set.tsv
  COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/make-dev-set.sh ${KIV_DEV_SET_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-dev-set.sh ${CMAKE_SOURCE_DIR}/tests/speech/dev-set.tsv
  COMMENT "Writing the real-speech development set into ${KIV_DEV_SET_DIR}"
  VERBATIM)
add_custom_target(kiv_dev_set DEPENDS ${KIV_DEV_SET_DIR}/dev-set.tsv)
