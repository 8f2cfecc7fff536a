# The application folder: the executable with, beside it,
#   services/   the tool archives and executables (fetched by scripts/setup-deps, never committed)
#   tools/jre   a link to the Java runtime's home, so tools/jre/bin/java runs
#   lib/        Qt plug-in folder
#   doc/        the user manual
# The build lays it out in ${TC_APP_DIR}; cmake/Install.cmake installs the same parts,
# from the lists below, under <prefix>/lib/tc-compiler.
set(TC_TOOLS_CACHE "$ENV{HOME}/.cache/tc-compiler/services" CACHE PATH "Folder holding the fetched tool archives")
set(TC_ARCHIVES jscompiler.jar yuicompressor.jar csscompiler.jar htmlcompressor.jar compiler.jar)
set(TC_EXECUTABLES esbuild)
set(TC_DOC_DIR ${CMAKE_SOURCE_DIR}/doc)

file(MAKE_DIRECTORY ${TC_APP_DIR}/services ${TC_APP_DIR}/tools ${TC_APP_DIR}/lib ${TC_APP_DIR}/doc)

# Copied with their permissions: the executables stay executable.
foreach(archive ${TC_ARCHIVES} ${TC_EXECUTABLES})
    if(EXISTS ${TC_TOOLS_CACHE}/${archive})
        configure_file(${TC_TOOLS_CACHE}/${archive} ${TC_APP_DIR}/services/${archive} COPYONLY)
    else()
        message(WARNING "${archive} not found in ${TC_TOOLS_CACHE}; run scripts/setup-deps")
    endif()
endforeach()

find_program(TC_JAVA_LAUNCHER java)
if(TC_JAVA_LAUNCHER AND NOT WIN32)
    get_filename_component(real_java ${TC_JAVA_LAUNCHER} REALPATH)
    get_filename_component(java_bin ${real_java} DIRECTORY)
    get_filename_component(java_home ${java_bin} DIRECTORY)
    if(NOT EXISTS ${TC_APP_DIR}/tools/jre)
        file(CREATE_LINK ${java_home} ${TC_APP_DIR}/tools/jre SYMBOLIC)
    endif()
else()
    message(WARNING "No Java launcher found; the tools will not run")
endif()

file(GLOB TC_DOC_FILES CONFIGURE_DEPENDS ${TC_DOC_DIR}/*)
foreach(doc ${TC_DOC_FILES})
    get_filename_component(name ${doc} NAME)
    if(IS_DIRECTORY ${doc})
        file(COPY ${doc} DESTINATION ${TC_APP_DIR}/doc)
    else()
        configure_file(${doc} ${TC_APP_DIR}/doc/${name} COPYONLY)
    endif()
endforeach()
