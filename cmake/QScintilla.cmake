# QScintilla for Qt 6 as the interface library tivelle_qscintilla.
#
# The program links the patched QScintilla that scripts/build-qscintilla.sh builds as a static
# library, with the headers of the same source, so build/, `cmake --install` and the Debian
# package run one editor and nothing is looked up in the builder's home folder at run time.
# Without it, the stock shared library of the system is the fallback: its HTML lexer keeps
# its assertions (typing "&<!" ends the program) and it lacks the keystroke and long-line
# patches, so the build says so.
# The sanitizer builds link the same library, uninstrumented: it runs on the user-interface
# thread only, ThreadSanitizer sees no access made inside it (as with Qt) and checks the calls
# it makes into the C library (memcpy, malloc) like ours.
#
# Sets QSCINTILLA_INCLUDE_DIR and QSCINTILLA_LIBRARY (the interface library) for the targets.

find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

option(TIVELLE_PATCHED_QSCINTILLA "Link the QScintilla that scripts/setup.sh builds" ON)
set(TIVELLE_QSCINTILLA_STATIC_DIR "$ENV{HOME}/.cache/tivelle/qscintilla-static" CACHE PATH
  "Folder of the static QScintilla that scripts/build-qscintilla.sh builds (lib/, include/)")

add_library(tivelle_qscintilla INTERFACE)
if(TIVELLE_PATCHED_QSCINTILLA)
  find_library(QSCINTILLA_STATIC_LIBRARY NAMES libqscintilla2_qt6.a
    PATHS ${TIVELLE_QSCINTILLA_STATIC_DIR}/lib NO_DEFAULT_PATH NO_CACHE)
  find_path(QSCINTILLA_STATIC_INCLUDE_DIR Qsci/qsciscintilla.h
    PATHS ${TIVELLE_QSCINTILLA_STATIC_DIR}/include NO_DEFAULT_PATH NO_CACHE)
endif()

if(QSCINTILLA_STATIC_LIBRARY AND QSCINTILLA_STATIC_INCLUDE_DIR)
  set(QSCINTILLA_INCLUDE_DIR ${QSCINTILLA_STATIC_INCLUDE_DIR})
  # The library's printing class needs Qt's print support.
  target_link_libraries(tivelle_qscintilla INTERFACE
    ${QSCINTILLA_STATIC_LIBRARY} Qt6::Widgets Qt6::PrintSupport)
  message(STATUS "QScintilla: ${QSCINTILLA_STATIC_LIBRARY} (static, patched)")
else()
  find_path(QSCINTILLA_SYSTEM_INCLUDE_DIR Qsci/qsciscintilla.h
    PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6 aarch64-linux-gnu/qt6)
  find_library(QSCINTILLA_SYSTEM_LIBRARY NAMES qscintilla2_qt6)
  if(NOT QSCINTILLA_SYSTEM_INCLUDE_DIR OR NOT QSCINTILLA_SYSTEM_LIBRARY)
    message(FATAL_ERROR "QScintilla for Qt 6 not found: run scripts/setup.sh")
  endif()
  set(QSCINTILLA_INCLUDE_DIR ${QSCINTILLA_SYSTEM_INCLUDE_DIR})
  target_link_libraries(tivelle_qscintilla INTERFACE ${QSCINTILLA_SYSTEM_LIBRARY} Qt6::Widgets)
  target_compile_definitions(tivelle_qscintilla INTERFACE QSCINTILLA_DLL)
  set(tivelle_stock_note "it keeps its assertions (typed text such as \"&<!\" ends the program) and "
    "lacks the keystroke and long-line patches")
  string(JOIN "" tivelle_stock_note ${tivelle_stock_note})
  if(TIVELLE_PATCHED_QSCINTILLA)
    message(WARNING "The patched static QScintilla is not in ${TIVELLE_QSCINTILLA_STATIC_DIR} "
      "(scripts/build-qscintilla.sh builds it): linking the system's "
      "${QSCINTILLA_SYSTEM_LIBRARY}; ${tivelle_stock_note}.")
  else()
    message(STATUS "QScintilla: ${QSCINTILLA_SYSTEM_LIBRARY} (stock, as asked; ${tivelle_stock_note})")
  endif()
endif()
# Ahead of Qt's folders, which hold the system's Qsci headers too.
target_include_directories(tivelle_qscintilla BEFORE INTERFACE ${QSCINTILLA_INCLUDE_DIR})
set(QSCINTILLA_LIBRARY tivelle_qscintilla)
