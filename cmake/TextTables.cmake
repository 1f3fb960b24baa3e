# The text tables are compiled into the game from the language files of data/localisation:
# languages.json lists the twelve languages in the order of LanguageType (game/localisation/Language.h), and
# each language's file is one JSON object from text key to text. EmbedTextTables.cmake turns them
# into one generated source that holds every file as a data block; a table parses its block the
# first time it is read.

set(BRIMWOLD_EMBED_TEXT_TABLES ${CMAKE_CURRENT_LIST_DIR}/EmbedTextTables.cmake)

function(brimwold_add_text_tables target)
  set(dir ${CMAKE_SOURCE_DIR}/data/localisation)
  file(GLOB language_files CONFIGURE_DEPENDS ${dir}/*.json)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/TextTableData.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DLOCALISATION_DIR=${dir} -DOUTPUT=${output} -P ${BRIMWOLD_EMBED_TEXT_TABLES}
    DEPENDS ${language_files} ${BRIMWOLD_EMBED_TEXT_TABLES}
    COMMENT "Compiling the text tables of data/localisation"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
