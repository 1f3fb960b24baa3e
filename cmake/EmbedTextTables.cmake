# cmake -DLOCALISATION_DIR=<data/localisation> -DOUTPUT=<file.cpp> -P EmbedTextTables.cmake
#
# Writes the C++ source that embeds the language files listed in languages.json, in its order.
# A file that is not a JSON object stops the build here with its name, so that a slip in a
# translation shows at once; the keys and texts themselves are checked by the validator test.

if(NOT LOCALISATION_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedTextTables.cmake needs LOCALISATION_DIR and OUTPUT")
endif()

set(manifest_path ${LOCALISATION_DIR}/languages.json)
file(READ ${manifest_path} manifest)
string(JSON count ERROR_VARIABLE error LENGTH "${manifest}")
if(error)
  message(FATAL_ERROR "${manifest_path}: ${error}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${manifest_path} lists no language")
endif()

set(blocks "")
set(entries "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  foreach(field language table file)
    string(JSON ${field} ERROR_VARIABLE error GET "${manifest}" ${i} ${field})
    if(error)
      message(FATAL_ERROR "${manifest_path}, entry ${i}: ${error}")
    endif()
  endforeach()
  if(NOT language MATCHES "^[A-Za-z]+$" OR NOT table MATCHES "^[A-Za-z]+$")
    message(FATAL_ERROR "${manifest_path}, entry ${i}: language and table must be plain names")
  endif()
  if(NOT file MATCHES "^[A-Za-z0-9_-]+\\.json$")
    message(FATAL_ERROR "${manifest_path}, entry ${i}: '${file}' is not a file name of this folder")
  endif()

  set(path ${LOCALISATION_DIR}/${file})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is listed in languages.json but does not exist")
  endif()
  file(READ ${path} content)
  string(JSON type ERROR_VARIABLE error TYPE "${content}")
  if(error)
    message(FATAL_ERROR "${path}: ${error}")
  endif()
  if(NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "${path}: the file must hold one JSON object from text key to text")
  endif()

  file(READ ${path} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND blocks "// ${file}\nconst unsigned char kData${i}[] = {\n${bytes}\n};\n\n")
  string(APPEND entries
    "      {\"${language}\", \"${table}\", \"${file}\",\n"
    "       std::string_view(reinterpret_cast<const char*>(kData${i}), sizeof kData${i})},\n")
endforeach()

set(source "// Generated from data/localisation by cmake/EmbedTextTables.cmake. Do not edit.\n\n")
string(APPEND source "#include <array>\n#include <span>\n#include <string_view>\n\n")
string(APPEND source "#include \"game/localisation/EmbeddedTextTables.h\"\n\n")
string(APPEND source "namespace {\n\n${blocks}}  // namespace\n\n")
string(APPEND source "std::span<const EmbeddedTextTable> EmbeddedTextTables() {\n")
string(APPEND source "  static const std::array<EmbeddedTextTable, ${count}> tables = {{\n${entries}  }};\n")
string(APPEND source "  return tables;\n}\n")

# Rewrite only on change so that an unchanged set of files does not recompile the game.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL source)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${source}")
