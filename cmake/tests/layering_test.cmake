# Configures small trees through the project's own layering hook: a sound
# tree configures, and each tree that breaks one rule fails its configure
# step with a message that names the file and the rule.
# Run as: cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P layering_test.cmake
cmake_minimum_required(VERSION 3.25)

# In the trees' texts "|" stands for a semicolon, which would split the
# lists below.

# A sound tree: a wire declared by the model, installed by layout and
# called from the model, commands that call layout, a platform file that
# may include system headers in either form, and the listed entry files of
# print/ and tools/ that read the current document (a comment or a test
# that names it reads nothing), print's commands above its job.
set(sound_files
  "platform/raw.h" "#pragma once\n#include <zlib.h>\n#include \"QtCore/QString\"\n"
  "model/link.h" "#pragma once\n#include \"platform/raw.h\"\nclass Asks { public: virtual ~Asks() = default| virtual void tell() {} }|\nextern Wire<Asks> g_asks|\n"
  "model/text.cpp" "#include \"model/link.h\"\n#include <vector>\nvoid Text_Change() { g_asks->tell()| }\n"
  "layout/hooks.h" "#pragma once\nvoid Layout_Tell()|\n"
  "layout/hooks.cpp" "#include \"layout/hooks.h\"\n#include \"model/link.h\"\nclass Impl final : public Asks { void tell() override { Layout_Tell()| } }|\nImpl impl|\nvoid Layout_Install() { g_asks.install(&impl)| }\n"
  "layout/tests/hooks_test.cpp" "#include \"layout/hooks.h\"\n#include <gtest/gtest.h>\n// g_asks->tell() in a comment is no call\n"
  "commands/actions.cpp" "#include \"layout/hooks.h\"\nvoid Act() { Layout_Tell()| }\n"
  "docs/notes.h" "#include \"../anything.h\"\n"
  "print/print_commands.cpp" "#include \"print/print_job.h\"\nvoid Entry() { Pass(*g_curDoc)| }\n"
  "print/print_job.h" "#pragma once\nstruct Document|\nvoid Pass(Document& doc)| // not g_caret: the caller's\n"
  "print/tests/print_job_test.cpp" "#include \"print/print_job.h\"\nvoid Test() { Pass(*g_curDoc)| }\n"
  "cmake/document_readers.txt" "# Entry files.\nprint/print_commands.cpp\ntools/start.cpp\n"
  "tools/start.cpp" "void Start() { Use(g_docInfo->path)| }\n")

# Each broken tree: a file added to (or replacing one of) the sound tree,
# and what the failure must say.
set(cases
  "upward include"
  "model/reach.cpp" "#include \"layout/hooks.h\"\n"
  "model/reach.cpp: model may not include layout"

  "include with dot-dot"
  "commands/up.cpp" "#include \"../model/link.h\"\n"
  "commands/up.cpp: \"../model/link.h\" is not named from the top"

  "folder missing from the ranks"
  "gadgets/gadget.cpp" "int Gadget() { return 1| }\n"
  "gadgets/: a folder of sources with no rank"

  "source outside every folder"
  "loose.cpp" "int Loose() { return 1| }\n"
  "loose.cpp: a source outside every folder"

  "system header in quotes above platform"
  "model/packed.cpp" "#include \"zlib.h\"\n"
  "model/packed.cpp: \"zlib.h\" is no file of the tree"

  "Qt header in quotes above platform"
  "layout/widget.cpp" "#include \"QtWidgets/QWidget\"\n"
  "layout/widget.cpp: \"QtWidgets/QWidget\" is no file of the tree"

  "system header in angle brackets above platform"
  "model/packed.cpp" "#include <zlib.h>\n"
  "model/packed.cpp: <zlib.h> is a system header outside platform/"

  "wire called by its installer's folder"
  "layout/again.cpp" "#include \"model/link.h\"\nvoid Again() { g_asks->tell()| }\n"
  "layout/again.cpp: g_asks is installed by layout, so layout calls that part directly"

  "wire called from above its installer"
  "commands/actions.cpp" "#include \"model/link.h\"\nvoid Act() { (*g_asks).tell()| }\n"
  "commands/actions.cpp: g_asks is installed by layout, so commands calls that part directly"

  "wire called from a test above its installer"
  "commands/tests/actions_test.cpp" "#include \"model/link.h\"\nvoid Test() { g_asks->tell()| }\n"
  "commands/tests/actions_test.cpp: g_asks is installed by layout"

  "wire installed within its own folder"
  "model/self.cpp" "#include \"model/link.h\"\nAsks self|\nvoid Self_Install() { g_asks.install(&self)| }\n"
  "model/self.cpp: g_asks is installed in model, which does not stand above model"

  "a new reader of the current document"
  "print/print_job.cpp" "#include \"print/print_job.h\"\nvoid Pass(Document&) { Move(g_caret->pos)| }\n"
  "print/print_job.cpp: names g_caret, a current-document global, and is not listed"

  "a new reader in a header"
  "interop/peek.h" "#pragma once\ninline int Peek() { return g_curDoc != nullptr| }\n"
  "interop/peek.h: names g_curDoc, a current-document global, and is not listed"

  "a listed reader that reads no more"
  "tools/start.cpp" "void Start(Document& doc) { Use(doc.info.path)| }\n"
  "cmake/document_readers.txt: tools/start.cpp no longer names a current-document global"

  "readers' list out of order"
  "cmake/document_readers.txt" "tools/start.cpp\nprint/print_commands.cpp\n"
  "cmake/document_readers.txt: the list is not sorted"

  "a print part that climbs print's order"
  "print/print_settings.cpp" "#include \"print/print_job.h\"\n"
  "print/print_settings.cpp: print/print_settings may not include print/print_job"

  "a print part with no rank"
  "print/gadget.cpp" "int Gadget() { return 1| }\n"
  "print/gadget.cpp: print/gadget has no rank in print's order")

function(write_tree dir)
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(tree NONE)\n"
       "include(\"${SOURCE}/cmake/layering.cmake\")\njw_check_layering()\n")
  set(files ${ARGN})
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} name)
    list(GET files ${j} text)
    string(REPLACE "|" ";" text "${text}")
    file(WRITE "${dir}/${name}" "${text}")
  endforeach()
endfunction()

function(configure dir result_var output_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${dir}" -B "${dir}/build" -G Ninja
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")

write_tree("${WORK}/sound" ${sound_files})
configure("${WORK}/sound" result output)
if(NOT result EQUAL 0)
  list(APPEND failures "the sound tree failed to configure:\n${output}")
endif()

list(LENGTH cases count)
math(EXPR last "${count} - 1")
set(index 0)
foreach(i RANGE 0 ${last} 4)
  math(EXPR i_file "${i} + 1")
  math(EXPR i_text "${i} + 2")
  math(EXPR i_says "${i} + 3")
  list(GET cases ${i} title)
  list(GET cases ${i_file} name)
  list(GET cases ${i_text} text)
  list(GET cases ${i_says} says)
  set(dir "${WORK}/case${index}")
  math(EXPR index "${index} + 1")
  write_tree("${dir}" ${sound_files} "${name}" "${text}")
  configure("${dir}" result output)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  string(FIND "${flat}" "${says}" at)
  if(result EQUAL 0)
    list(APPEND failures "${title}: the tree configured")
  elseif(at EQUAL -1)
    list(APPEND failures "${title}: expected \"${says}\" in:\n${output}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
