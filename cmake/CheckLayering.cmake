# Fails the build when a source includes a header from a folder above its own layer.
# The foundation has three floors: text/ (bytes and text, Qt Core only) includes nothing else of
# ours; platform/ includes text/; editor/ includes both. The features include the foundation and
# each other, never the window (app/) or the tools. Run with -DROOT=<source dir>.
cmake_policy(SET CMP0057 NEW)
set(foundation text platform editor)
set(features actions document appearance editing search sitesearch assist checking snippets reference dialogs skinkit
  webpreview)
set(allowed_text text)
set(allowed_platform text platform)
set(allowed_editor text platform editor)
set(allowed_feature ${foundation} ${features})

set(violations "")
foreach(layer ${foundation} ${features})
  if(layer IN_LIST features)
    set(allowed ${allowed_feature})
  else()
    set(allowed ${allowed_${layer}})
  endif()
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH name "${ROOT}" "${source}")
        list(APPEND violations "${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that point up a layer:\n  ${text}")
endif()
