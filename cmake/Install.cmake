# Installs the application folder laid out by AppFolder.cmake under
# <prefix>/lib/tc-compiler, a <prefix>/bin/tc-compiler link to its program, the
# desktop entry and the icon. Tests and benchmarks are never installed.
set(TC_INSTALL_APP_DIR lib/tc-compiler)
set(TC_INSTALL_JAVA_HOME /usr/lib/jvm/default-java CACHE PATH
    "Java runtime home that the installed tools/jre links to")

install(TARGETS tc-compiler RUNTIME DESTINATION ${TC_INSTALL_APP_DIR})
foreach(archive ${TC_ARCHIVES})
    install(FILES ${TC_APP_DIR}/services/${archive} DESTINATION ${TC_INSTALL_APP_DIR}/services)
endforeach()
install(DIRECTORY ${TC_DOC_DIR}/ DESTINATION ${TC_INSTALL_APP_DIR}/doc)
install(DIRECTORY DESTINATION ${TC_INSTALL_APP_DIR}/lib)

# The links are made here and installed as links. Both stay valid wherever the
# prefix lies: the runtime's home is absolute, the program is relative to bin/.
set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/tools)
file(CREATE_LINK ${TC_INSTALL_JAVA_HOME} ${links}/tools/jre SYMBOLIC)
file(CREATE_LINK ../${TC_INSTALL_APP_DIR}/tc-compiler ${links}/bin/tc-compiler SYMBOLIC)
install(FILES ${links}/tools/jre DESTINATION ${TC_INSTALL_APP_DIR}/tools)
install(FILES ${links}/bin/tc-compiler DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/tc-compiler.desktop DESTINATION share/applications)
foreach(size 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/src/resources/app/tc-compiler-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tc-compiler.png)
endforeach()
