# The Debian package, made by "cpack -G DEB" in the build folder (scripts/package).
# It holds what cmake/Install.cmake installs under /usr, plus the files Debian asks
# of every package: copyright, changelog, a manual page for the command, and the
# reasons for the archives lintian would rather see elsewhere.
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tc-compiler.1 ${packaging}/tc-compiler.1 @ONLY)
foreach(file changelog tc-compiler.1)
    execute_process(COMMAND gzip -9nc ${packaging}/${file} OUTPUT_FILE ${packaging}/${file}.gz)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${packaging}/changelog.gz DESTINATION share/doc/tc-compiler)
install(FILES ${packaging}/tc-compiler.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tc-compiler.lintian-overrides
        DESTINATION share/lintian/overrides RENAME tc-compiler)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tc-compiler)
set(CPACK_PACKAGE_VENDOR Halvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Halvane <packages@tccompiler.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop front end for JavaScript, CSS and HTML minifiers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "TC Compiler prepares web sources for publication. Pick JavaScript, CSS or\n"
    "HTML/XML files, or scan whole folders, set the options of the tool for that\n"
    "language and press Run: the program drives Closure Compiler, YUI Compressor,\n"
    "Closure Stylesheets, HTML Compressor, esbuild and minify once per file, shows\n"
    "the progress, keeps what every tool printed and lets failed files be queued\n"
    "again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tccompiler.example.org/")
# The Qt and C++ libraries come from dpkg-shlibdeps; the Java tools need a Java runtime;
# minify is Debian's own package, run where it installs itself; a site's build compresses
# with zlib and brotli.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "default-jre-headless, minify, libbrotli1, zlib1g")
include(CPack)
