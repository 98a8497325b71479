# cmake -DMANIFEST=manifest.json -DMODULES=a.qdd;b.qdd -P add_extensions.cmake: lists the extension
# libraries in the manifest's "extensionModules" (paths relative to the manifest's folder).
file(READ ${MANIFEST} manifest)
set(list "[]")
set(index 0)
foreach(module ${MODULES})
  string(JSON list SET "${list}" ${index} "\"${module}\"")
  math(EXPR index "${index} + 1")
endforeach()
string(JSON manifest SET "${manifest}" extensionModules "${list}")
file(WRITE ${MANIFEST} "${manifest}\n")
