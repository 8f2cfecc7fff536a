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
foreach(program ${TC_EXECUTABLES})
    install(PROGRAMS ${TC_APP_DIR}/services/${program} DESTINATION ${TC_INSTALL_APP_DIR}/services)
endforeach()
install(DIRECTORY ${TC_DOC_DIR}/ DESTINATION ${TC_INSTALL_APP_DIR}/doc)
install(DIRECTORY DESTINATION ${TC_INSTALL_APP_DIR}/lib)

# The command is a link relative to bin/, so it stays valid wherever the prefix lies.
set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links})
file(CREATE_LINK ../${TC_INSTALL_APP_DIR}/tc-compiler ${links}/tc-compiler SYMBOLIC)
install(FILES ${links}/tc-compiler DESTINATION bin)

# The runtime link is made at install time, when the prefix is known.
install(CODE "set(TC_JAVA_HOME \"${TC_INSTALL_JAVA_HOME}\")\nset(TC_TOOLS_DIR \"${TC_INSTALL_APP_DIR}/tools\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallJavaLink.cmake)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/tc-compiler.desktop DESTINATION share/applications)
foreach(size 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/src/resources/app/tc-compiler-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tc-compiler.png)
endforeach()
