# kiv_generate_elements(<var> SCHEMA <file> OUTPUT_DIR <dir> [READER])
# Runs the element generator on a format schema at build time and sets
# <var>_SOURCES to the generated C++ sources. With READER (the schema names a
# reader prefix), flex and bison turn the generated scanner and grammar into
# the format's reader, whose sources are added too.
set(KIV_ELEMGEN_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/elemgen)
find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.0 REQUIRED)

function(kiv_generate_elements var)
  cmake_parse_arguments(ARG "READER" "SCHEMA;OUTPUT_DIR" "" ${ARGN})
  get_filename_component(format ${ARG_SCHEMA} NAME_WE)
  set(dir ${ARG_OUTPUT_DIR})
  set(outputs ${dir}/${format}_elements.h ${dir}/${format}_elements.cc)
  if(ARG_READER)
    list(APPEND outputs ${dir}/${format}_reader.h ${dir}/${format}_bag.cc
                        ${dir}/${format}_scanner.l ${dir}/${format}_parser.y)
  endif()
  file(GLOB generator_sources ${KIV_ELEMGEN_DIR}/*.py)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${KIV_ELEMGEN_DIR}/elemgen.py ${ARG_SCHEMA} ${dir}
    DEPENDS ${ARG_SCHEMA} ${generator_sources}
    COMMENT "Generating ${format} element classes and reader"
    VERBATIM)
  set(sources ${dir}/${format}_elements.cc)
  if(ARG_READER)
    # The sibling lists are ambiguous on purpose (the parser shifts, so the
    # children of a container are merged from the last pair backwards).
    add_custom_command(
      OUTPUT ${dir}/${format}_parser.cc ${dir}/${format}_parser.hh
      COMMAND ${BISON_EXECUTABLE} -Wno-conflicts-sr -o ${dir}/${format}_parser.cc
              --header=${dir}/${format}_parser.hh ${dir}/${format}_parser.y
      DEPENDS ${dir}/${format}_parser.y
      COMMENT "Generating ${format} parser with bison"
      VERBATIM)
    add_custom_command(
      OUTPUT ${dir}/${format}_scanner.cc
      COMMAND ${FLEX_EXECUTABLE} -o ${dir}/${format}_scanner.cc ${dir}/${format}_scanner.l
      DEPENDS ${dir}/${format}_scanner.l ${dir}/${format}_parser.hh
      COMMENT "Generating ${format} scanner with flex"
      VERBATIM)
    list(APPEND sources ${dir}/${format}_bag.cc ${dir}/${format}_parser.cc
                        ${dir}/${format}_scanner.cc)
  endif()
  set(${var}_SOURCES ${sources} PARENT_SCOPE)
endfunction()
