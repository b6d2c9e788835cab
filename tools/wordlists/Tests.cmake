# Each word list against independent lists of inflected forms (README.md: which, and why those):
# the share of their forms it takes stays above a floor. Reads only installed packages.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(lang it fr es de pt)
  add_test(NAME WordLists.CoverageOfIndependentLists.${lang}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/wordlists/coverage.py --check --lang ${lang}
                   --assets ${CMAKE_BINARY_DIR}/assets --alphabets ${CMAKE_SOURCE_DIR}/data/gamedata/ALPHABETS.json)
endforeach()
